// The command line of certprep-bank: subcommands, options and --help.
#include "bank/command_line.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bank/commands.h"
#include "bank/history_commands.h"
#include "history/fsrs.h"
#include "platform/fault.h"

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"certprep-bank: brings question banks in and out of certprep, checks them, lists scores "
                 "and prints printer streams as PDF. Works in the current directory."};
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

    PrintOptions print;
    auto* printCmd = app.add_subcommand("print", "Render a printer stream (such as printer.prn) as a PDF");
    printCmd->add_option("FILE", print.stream, "raw printer stream")->required();
    printCmd->add_option("--output,-o", print.pdf, "PDF to write (default: FILE with .pdf for its extension)");
    printCmd->add_flag("--last", print.last, "only the last written test of the stream");

    HistoryOptions due;
    auto* dueCmd = app.add_subcommand("due", "Per student and subject: questions due now, in learning and known");
    dueCmd->add_option("--student", due.student, "only this student (as typed in certprep)");
    dueCmd->add_option("--subject", due.subject, "only this subject's file base name");

    HistoryOptions history;
    auto* historyCmd = app.add_subcommand("history", "Every answer of the review history, oldest first");
    historyCmd->add_flag("--csv", history.csv, "as CSV for a spreadsheet or another scheduler");
    historyCmd->add_option("--student", history.student, "only this student (as typed in certprep)");
    historyCmd->add_option("--subject", history.subject, "only this subject's file base name");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err) == 0 ? kExitOk : kExitFailed;
    }
    // Diagnostics quote names and text from files: they reach the terminal
    // only the way the screens would show those bytes.
    std::ostringstream said;
    auto run = [&]() -> int {
        if (*importCmd) {
            if (!importFormat.empty()) import.format = formatNamed(importFormat);
            return runImport(import, out, said);
        }
        if (*exportCmd) {
            exportOptions.format = formatNamed(exportFormat).value_or(BankFormat::Aiken);
            return runExport(exportOptions, out, said);
        }
        if (*checkCmd) return runCheck(out, said);
        if (*scoresCmd) return runScores(csv, out, said);
        const double now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (*dueCmd) {
            due.now = now;
            auto retention = fsrs::retentionFromSetting(std::getenv("CERTPREP_RETENTION"));
            if (!retention) {
                said << "certprep-bank: CERTPREP_RETENTION is not a number between 0 and 1\n";
                return kExitFailed;
            }
            due.retention = *retention;
            return runDue(due, out, said);
        }
        if (*historyCmd) return runHistory(history, out, said);
        if (*printCmd) return runPrint(print, out, said);
        return kExitFailed;
    };
    int status = run();
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);) err << printableReport(line) << "\n";
    return status;
}
