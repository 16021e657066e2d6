// The command line of certprep-bank: subcommands, options and --help.
#include "bank/command_line.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bank/commands.h"
#include "bank/grading/grade.h"
#include "bank/history_commands.h"
#include "bank/paper/paper_command.h"
#include "history/fsrs.h"

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"certprep-bank: brings question banks in and out of certprep, checks them, lists scores, "
                 "and prints printer streams and paper tests as PDF. Works in the current directory."};
    app.require_subcommand(1);
    const std::vector<std::string> formats{"aiken", "gift", "csv"};

    ImportOptions import;
    std::string importFormat;
    auto* importCmd = app.add_subcommand("import", "Add the multiple-choice questions of a file to a subject");
    importCmd->add_option("FILE", import.file, "Aiken, GIFT or CSV file of questions")->required();
    importCmd->add_option("--subject,-s", import.subject, "subject's file base name (1-8 letters, digits, _ or -)")
        ->required();
    importCmd->add_option("--title,-t", import.title, "title for files.lst when the subject is new (default: NAME)");
    importCmd->add_option("--format,-f", importFormat,
                          "aiken, gift or csv (default: by the file's extension, .gift and .csv, else aiken)")
        ->transform(CLI::IsMember(formats, CLI::ignore_case));
    importCmd->add_flag("--replace", import.replace, "replace the subject's questions instead of appending");

    ExportOptions exportOptions;
    std::string exportFormat = "aiken";
    auto* exportCmd = app.add_subcommand("export", "Write a subject's questions out, to import again unchanged");
    exportCmd->add_option("NAME", exportOptions.subject, "subject's file base name")->required();
    exportCmd->add_option("--format,-f", exportFormat, "aiken (default), gift or csv")
        ->transform(CLI::IsMember(formats, CLI::ignore_case));
    exportCmd->add_option("--output,-o", exportOptions.output, "file to write (default: standard output)");

    auto* checkCmd = app.add_subcommand("check", "Check files.lst and every question bank it names");

    bool csv = false;
    auto* scoresCmd = app.add_subcommand("scores", "List the score log test.sco");
    scoresCmd->add_flag("--csv", csv, "as CSV for a spreadsheet");

    std::string stream, pdf;
    auto* printCmd = app.add_subcommand("print", "Render a printer stream (such as printer.prn) as a PDF");
    printCmd->add_option("FILE", stream, "raw printer stream")->required();
    printCmd->add_option("--output,-o", pdf, "PDF to write (default: FILE with .pdf for its extension)");

    HistoryOptions due;
    auto* dueCmd = app.add_subcommand("due", "Per student and subject: questions due now, in learning and known");
    dueCmd->add_option("--student", due.student, "only this student (as typed in certprep)");
    dueCmd->add_option("--subject", due.subject, "only this subject's file base name");

    HistoryOptions history;
    auto* historyCmd = app.add_subcommand("history", "Every answer of the review history, oldest first");
    historyCmd->add_flag("--csv", history.csv, "as CSV for a spreadsheet or another scheduler");
    historyCmd->add_option("--student", history.student, "only this student (as typed in certprep)");
    historyCmd->add_option("--subject", history.subject, "only this subject's file base name");

    PaperOptions paper;
    std::uint64_t seed = 0;
    auto* paperCmd = app.add_subcommand(
        "paper", "Print a paper test of one or more subjects as a PDF, in lettered versions, each with its own "
                 "question order, gradable answer sheet and key");
    paperCmd->add_option("SUBJECT", paper.subjects, "subject's file base name, NAME:COUNT for COUNT questions drawn "
                                                     "at random (default: all); at most 150 in all")
        ->required();
    paperCmd->add_option("--versions,-n", paper.versions, "versions A, B, ... (1 to 26, default 1)")
        ->check(CLI::Range(1, 26));
    paperCmd->add_flag("--shuffle-choices", paper.shuffleChoices,
                       "each version its own order of choices too; a question with a choice such as \"all of the "
                       "above\" keeps its order");
    auto* seedOption = paperCmd->add_option("--seed", seed, "the same seed gives the same test (default: from the clock)");
    paperCmd->add_option("--title", paper.title, "the test's name on the sheets and in the footer (default: the "
                                                  "subjects' titles)");
    paperCmd->add_option("--output,-o", paper.output, "PDF to write (default: paper.pdf)");
    paperCmd->add_flag("--split", paper.split, "one PDF per version: FILE-A.pdf, FILE-B.pdf, ...");
    paperCmd->add_option("--prn", paper.prn, "also write the printer stream of all versions to this file");

    GradeOptions grade;
    auto* gradeCmd = app.add_subcommand("grade", "Grade scanned answer sheets (PNG, JPEG, TIFF or PDF)");
    gradeCmd->add_option("SCAN", grade.scans, "scanned sheets; every page of a TIFF or PDF")->required();
    gradeCmd->add_option("--csv", grade.csv, "write the answers and scores here (default: standard output)");
    gradeCmd->add_option("--annotate", grade.annotateDir, "write each sheet with what was read drawn on it here");
    gradeCmd->add_option("--report", grade.report, "write item analysis as PDF");
    gradeCmd->add_option("--report-csv", grade.reportCsv, "write item analysis as CSV");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? kExitOk : kExitFailed;
    }
    if (*importCmd) {
        if (!importFormat.empty()) import.format = formatNamed(importFormat);
        return runImport(import, out, err);
    }
    if (*exportCmd) {
        exportOptions.format = formatNamed(exportFormat).value_or(BankFormat::Aiken);
        return runExport(exportOptions, out, err);
    }
    if (*checkCmd) return runCheck(out, err);
    if (*scoresCmd) return runScores(csv, out, err);
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (*dueCmd) {
        due.now = now;
        auto retention = fsrs::retentionFromSetting(std::getenv("CERTPREP_RETENTION"));
        if (!retention) {
            err << "certprep-bank: CERTPREP_RETENTION is not a number between 0 and 1\n";
            return kExitFailed;
        }
        due.retention = *retention;
        return runDue(due, out, err);
    }
    if (*historyCmd) return runHistory(history, out, err);
    if (*paperCmd) {
        if (*seedOption) paper.seed = seed;
        return runPaper(paper, out, err);
    }
    if (*printCmd) return runPrint(stream, pdf, out, err);
    if (*gradeCmd) return runGrade(grade, out, err);
    return kExitFailed;
}
