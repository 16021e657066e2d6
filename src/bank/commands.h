// The subcommands of certprep-bank, apart from their command line so that
// tests call them directly. Each works in the current directory, writes
// its report to `out` and its problems to `err`, and returns the exit
// status.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "bank/formats/formats.h"
#include "bank/history_report.h"
#include "bank/score_list.h"

enum ExitStatus {
    kExitOk = 0,
    kExitProblems = 1,   // done, but something was skipped or found wrong
    kExitFailed = 2,     // not done: bad arguments, unreadable or unwritable files
};

struct ImportOptions {
    std::string file;
    std::string subject;
    std::string title;                  // the subject's name when empty
    std::optional<BankFormat> format;   // from the file name, else its content, when not given
    bool replace = false;
    std::string encoding;               // any name iconv knows; guessed when empty
    std::string category;               // Moodle XML: this category and those below it
    bool list = false;                  // list the categories and write nothing
    bool shuffleChoices = false;
};

struct ExportOptions {
    std::string subject;
    BankFormat format = BankFormat::Aiken;
    std::string output;                 // standard output when empty
};

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err);
int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err);
int runCheck(std::ostream& out, std::ostream& err);
int runScores(bool csv, const ScoreFilter& filter, std::ostream& out, std::ostream& err);

struct ProgressOptions {
    ScoreFilter filter;
    std::string pdf;      // also draw the charts into this PDF when given
    bool unicode = true;  // block characters for the chart; plain ASCII when false
    double now = 0;       // seconds since 1970, for the review history's prediction
    double retention = 0.9;
    RecallHorizon horizon;  // when readiness is judged
};
int runProgress(const ProgressOptions& options, std::ostream& out, std::ostream& err);

struct PrintOptions {
    std::string stream;
    std::string pdf;    // empty: the stream's name with ".pdf" in place of its extension
    bool last = false;  // only the last written test of the stream
};
int runPrint(const PrintOptions& options, std::ostream& out, std::ostream& err);
