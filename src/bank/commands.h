// The subcommands of certprep-bank, apart from their command line so that
// tests call them directly. Each works in the current directory, writes
// its report to `out` and its problems to `err`, and returns the exit
// status.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "bank/formats/formats.h"

enum ExitStatus {
    kExitOk = 0,
    kExitProblems = 1,   // done, but something was skipped or found wrong
    kExitFailed = 2,     // not done: bad arguments, unreadable or unwritable files
};

struct ImportOptions {
    std::string file;
    std::string subject;
    std::string title;                  // the subject's name when empty
    std::optional<BankFormat> format;   // from the file name when not given
    bool replace = false;
};

struct ExportOptions {
    std::string subject;
    BankFormat format = BankFormat::Aiken;
    std::string output;                 // standard output when empty
};

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err);
int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err);
int runCheck(std::ostream& out, std::ostream& err);
int runScores(bool csv, std::ostream& out, std::ostream& err);
// `pdf` empty: the stream's name with ".pdf" in place of its extension.
int runPrint(const std::string& stream, const std::string& pdf, std::ostream& out, std::ostream& err);
