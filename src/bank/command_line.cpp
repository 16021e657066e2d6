// The command line of certprep-bank: subcommands, options and --help.
#include "bank/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bank/commands.h"
#include "bank/grading/grade.h"
#include "bank/history_commands.h"
#include "bank/paper/paper_command.h"
#include "bank/standard_input.h"
#include "files/subject_change.h"
#include "history/fsrs.h"
#include "files/code_page_setting.h"
#include "platform/code_page.h"
#include "platform/fault.h"

namespace {

// Block characters only where the locale says the terminal shows UTF-8.
bool utf8Terminal() {
    // LC_CTYPE is taken from the environment only long enough for nl_langinfo to name its codeset,
    // then set back to "C" rather than to whatever it was before. The match is exact, so a codeset
    // spelled any other way than "UTF-8" counts as not UTF-8 and gets no block characters.
    std::setlocale(LC_CTYPE, "");
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

}  // namespace

// Builds the CLI11 parser and parses argv. It then moves into the data directory, picks that
// directory's code page and runs the one chosen subcommand. Diagnostics from the subcommands are
// gathered in a buffer and written to err only at the end, after being made printable. It returns
// the subcommand's status, kExitOk for --help or --version, and kExitFailed for any parse,
// directory, code-page or option problem.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"certprep-bank: brings question banks in and out of certprep, checks them, lists scores, "
                 "and prints printer streams and paper tests as PDF. Works in the data directory (--dir, else the "
                 "current one)."};
    app.name("certprep-bank");
    app.set_version_flag("--version", std::string("certprep-bank ") + CERTPREP_VERSION);
    // Exactly one subcommand must be given; the dispatch in run tests them one after another and
    // relies on no two being set.
    app.require_subcommand(1);
    std::string dataDir;
    app.add_option("-C,--dir", dataDir,
                   "data directory, as if started there: files.lst, the subjects, test.sco and relative FILEs "
                   "(default: the current one)")
        ->type_name("DIR");
    // The import and export options share this list. With ignore_case, IsMember also turns "GIFT"
    // into "gift", so formatNamed always sees the listed spelling.
    const std::vector<std::string> formats{"aiken", "gift", "csv", "moodlexml"};

    ImportOptions import;
    std::string importFormat;
    auto* importCmd = app.add_subcommand("import", "Add the multiple-choice questions of a file to a subject");
    importCmd->add_option("FILE", import.file, "Aiken, GIFT, CSV or Moodle XML file of questions; - for standard input")
        ->required();
    // The option is kept so that it can exclude --list below. Its required check is made after
    // parsing, because --list needs no subject.
    auto* subjectOption =
        importCmd->add_option("--subject,-s", import.subject, "subject's file base name (1-8 letters, digits, _ or -)");
    importCmd->add_option("--title,-t", import.title, "title for files.lst when the subject is new (default: NAME)");
    importCmd->add_option("--format,-f", importFormat,
                          "aiken, gift, csv or moodlexml (default: by the extension .gift, .csv or .xml, else by the content)")
        ->transform(CLI::IsMember(formats, CLI::ignore_case));
    importCmd->add_flag("--replace", import.replace, "replace the subject's questions instead of appending");
    importCmd->add_option("--encoding,-e", import.encoding,
                          "the file's encoding, any name iconv knows (default: UTF-8 or UTF-16 by a byte-order mark, "
                          "else UTF-8, else Windows-1252)");
    importCmd->add_option("--category,-c", import.category,
                          "Moodle XML: import only this category and those below it (as --list shows them)");
    auto* listFlag = importCmd->add_flag("--list", import.list,
                                         "Moodle XML: list the categories, their questions and how many would come in; "
                                         "write nothing");
    importCmd->add_flag("--shuffle-choices", import.shuffleChoices,
                        "shuffle each question's choices (the same way every time); choices such as \"all of the "
                        "above\" keep their question's order");
    subjectOption->excludes(listFlag);

    ExportOptions exportOptions;
    // Export defaults to "aiken" here, so formatNamed gets a name even without --format.
    std::string exportFormat = "aiken";
    auto* exportCmd = app.add_subcommand("export", "Write a subject's questions out, to import again unchanged");
    exportCmd->add_option("NAME", exportOptions.subject, "subject's file base name")->required();
    exportCmd->add_option("--format,-f", exportFormat, "aiken (default), gift, csv or moodlexml")
        ->transform(CLI::IsMember(formats, CLI::ignore_case));
    exportCmd->add_option("--output,-o", exportOptions.output, "file to write; - for standard output (the default)");

    auto* checkCmd = app.add_subcommand("check", "Check files.lst and every question bank it names");

    bool csv = false;
    auto* scoresCmd = app.add_subcommand("scores", "List the score log test.sco");
    scoresCmd->add_flag("--csv", csv, "as CSV for a spreadsheet, dates as YYYY-MM-DD");
    ScoreFilter scoreFilter;
    scoresCmd->add_option("--student", scoreFilter.student, "only this student's tests (any letter case)");
    scoresCmd->add_option("--subject", scoreFilter.subject, "only this subject's tests (any letter case)");

    ProgressOptions progress;
    auto* progressCmd = app.add_subcommand(
        "progress", "Each student's progress in each subject: figures and a chart of the scores over time");
    progressCmd->add_option("--student", progress.filter.student, "only this student (any letter case)");
    progressCmd->add_option("--subject", progress.filter.subject, "only this subject (any letter case)");
    progressCmd->add_option("--pdf", progress.pdf, "also draw each chart, plotted, into this PDF");
    // One string serves both progress and due; only one of them is ever parsed, so they never
    // compete for it.
    std::string examDate;
    progressCmd->add_option("--exam-date", examDate,
                            "predict the share recalled on this day (default: CERTPREP_EXAM_DATE, else in 7 days)")
        ->type_name("YYYY-MM-DD");

    PrintOptions print;
    auto* printCmd = app.add_subcommand("print", "Render a printer stream (such as printer.prn) as a PDF");
    printCmd->add_option("FILE", print.stream, "raw printer stream")->required();
    printCmd->add_option("--output,-o", print.pdf, "PDF to write (default: FILE with .pdf for its extension)");
    printCmd->add_flag("--last", print.last, "only the last written test of the stream");

    HistoryOptions due;
    auto* dueCmd = app.add_subcommand("due", "Per student and subject: questions due now, in learning and known");
    dueCmd->add_option("--student", due.student, "only this student (as typed in certprep)");
    dueCmd->add_option("--subject", due.subject, "only this subject's file base name");
    dueCmd->add_option("--exam-date", examDate,
                       "predict the share recalled on this day (default: CERTPREP_EXAM_DATE, else in 7 days)")
        ->type_name("YYYY-MM-DD");

    HistoryOptions history;
    auto* historyCmd = app.add_subcommand("history", "Every answer of the review history, oldest first");
    historyCmd->add_flag("--csv", history.csv, "as CSV for a spreadsheet or another scheduler");
    historyCmd->add_option("--student", history.student, "only this student (as typed in certprep)");
    historyCmd->add_option("--subject", history.subject, "only this subject's file base name");


    PaperOptions paper;
    // The value reaches paper.seed only when --seed was given (see the branch for paper).
    // Otherwise paper.seed keeps whatever PaperOptions starts with.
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
    // The check admits A to Z in either case. Only the first character is used, upper-cased, when
    // grading starts.
    std::string reportVersion = "A";
    gradeCmd->add_option("--report-version", reportVersion,
                         "the version whose question numbers and letters the item analysis uses (default A)")
        ->check(CLI::IsMember({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
                               "R", "S", "T", "U", "V", "W", "X", "Y", "Z"},
                              CLI::ignore_case));
    gradeCmd->add_option("--roster", grade.roster,
                         "a CSV of student number, name and any other columns: names go into the CSV, the "
                         "gradebook and the score log");
    gradeCmd->add_option("--gradebook", grade.gradebook,
                         "write a gradebook CSV to import into a learning platform: ID number, full name, one "
                         "column per test with the number right");
    gradeCmd->add_flag("--record", grade.record,
                       "add each sheet's score to the score log test.sco (a sheet graded again is not added again)");

    try {
        // For a parse error, and for --help and --version, app.exit prints the message to out or
        // err. Its zero result is what marks --help and --version as success.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? kExitOk : kExitFailed;
    }
    // The directory changes before anything opens a file. Relative paths given on the command
    // line, such as FILE or --output, are therefore taken from the data directory, as the --dir
    // help says.
    if (!dataDir.empty() && chdir(dataDir.c_str()) != 0) {
        err << "certprep-bank: cannot use " << printableReport(dataDir) << " as the data directory: "
            << std::strerror(errno) << "\n";
        return kExitFailed;
    }
    // The directory's own code page, once it is the current one.
    if (std::string problem; !chooseDataCodePage(&problem)) {
        err << "certprep-bank: " << printableReport(problem) << "\n";
        return kExitFailed;
    }
    // Diagnostics quote names and text from files: they reach the terminal
    // only the way the screens would show those bytes.
    std::ostringstream said;
    // Said at once, not with the diagnostics at the end: the user waits now.
    setLockWaitNotice([&err](const std::string& name) {
        err << "certprep-bank: waiting for another program to finish changing " << printableReport(name) << "\n"
            << std::flush;
    });
    // The lock-wait notice captures err by reference. This destructor clears it on every way out
    // of this function, including an exception, so no later lock wait writes through a stream that
    // may be gone.
    struct QuietAgain {
        ~QuietAgain() { setLockWaitNotice(nullptr); }
    } quietAgain;
    // The spooled file lives as long as this object. Its path must stay known after run returns,
    // so that the diagnostics can be rewritten.
    SpooledInput standardInput;
    auto run = [&]() -> int {
        if (*importCmd) {
            // Standard input is copied into a file first, and import is then handed that file's
            // path, so import only ever reads a named file.
            if (import.file == "-") {
                std::string why;
                if (!standardInput.spool(STDIN_FILENO, &why)) {
                    said << "certprep-bank: " << why << "\n";
                    return kExitFailed;
                }
                import.file = standardInput.path();
            }
            // Only --list may do without --subject; the two were made exclusive when the options
            // were added.
            if (import.subject.empty() && !import.list) {
                said << "--subject is required\nRun with --help for more information.\n";
                return kExitFailed;
            }
            // With no --format, import.format is left as it was, and the import chooses by
            // extension or content, as the option help describes.
            if (!importFormat.empty()) import.format = formatNamed(importFormat);
            return runImport(import, out, said);
        }
        if (*exportCmd) {
            exportOptions.format = formatNamed(exportFormat).value_or(BankFormat::Aiken);
            // An empty output means standard output to export, so "-" is turned into that.
            if (exportOptions.output == "-") exportOptions.output.clear();
            return runExport(exportOptions, out, said);
        }
        if (*checkCmd) return runCheck(out, said);
        if (*scoresCmd) return runScores(csv, scoreFilter, out, said);
        // Seconds since the epoch, read once so that progress and due judge "now" at the same
        // instant.
        const double now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (*progressCmd || *dueCmd) {
            // A retention setting that fsrs rejects stops progress and due before any report is
            // written.
            auto retention = fsrs::retentionFromSetting(std::getenv("CERTPREP_RETENTION"));
            if (!retention) {
                said << "certprep-bank: " << fsrs::kRetentionRange << " (it is \"" << std::getenv("CERTPREP_RETENTION")
                     << "\")\n";
                return kExitFailed;
            }
            progress.retention = due.retention = *retention;
            progress.now = due.now = now;
            const char* fromSetting = std::getenv("CERTPREP_EXAM_DATE");
            // --exam-date wins over CERTPREP_EXAM_DATE. When both are absent the string stays
            // empty, and recallHorizon is left to choose the horizon; the help text gives it as
            // seven days ahead.
            if (examDate.empty() && fromSetting != nullptr) examDate = fromSetting;
            std::string dateProblem;
            // The horizon is worked out once into due and copied to progress, so both subcommands
            // predict for the same day.
            if (!recallHorizon(examDate, now, due.horizon, dateProblem)) {
                said << "certprep-bank: " << dateProblem << "\n";
                return kExitFailed;
            }
            progress.horizon = due.horizon;
        }
        if (*progressCmd) {
            // Charts use block characters only when the terminal's locale reports UTF-8.
            progress.unicode = utf8Terminal();
            return runProgress(progress, out, said);
        }
        if (*dueCmd) return runDue(due, out, said);
        if (*historyCmd) return runHistory(history, out, said);
        if (*paperCmd) {
            // Without --seed, paper.seed is left untouched.
            if (*seedOption) paper.seed = seed;
            return runPaper(paper, out, said);
        }
        if (*printCmd) return runPrint(print, out, said);
        if (*gradeCmd) {
            grade.reportVersion = static_cast<char>(std::toupper(static_cast<unsigned char>(reportVersion[0])));
            return runGrade(grade, out, said);
        }
        // Reached only when none of the subcommands above was chosen.
        return kExitFailed;
    };
    int status = run();
    // Each diagnostic line is printed with a newline, even a last line that had none.
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);) {
        // Standard input is named as such, not by the file that held it.
        const std::string& spooled = standardInput.path();
        // The empty check also stops the loop when nothing was spooled, since searching for an
        // empty string would match at position 0 forever. Every occurrence of the spool file's
        // path in the line is replaced.
        for (size_t at; !spooled.empty() && (at = line.find(spooled)) != std::string::npos;)
            line.replace(at, spooled.size(), kStandardInputName);
        err << printableReport(line) << "\n";
    }
    return status;
}
