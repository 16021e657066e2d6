// Runs a shell command for tests that check a real program or a tool's
// reading of a file we wrote.
#pragma once

#include <string>

struct CommandResult {
    int status = -1;     // the exit status; -1 when it did not exit normally
    std::string output;  // standard output
};

CommandResult runCommand(const std::string& command);

// A word in single quotes for the shell.
std::string shellQuote(const std::string& word);
