// certprep-bank's command line run in the test's own process, as a user
// would type it, with what it printed and its exit status.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "bank/command_line.h"

struct BankOutcome {
    int status;
    std::string out, err;
};

// `args` follow the program's name: {"import", "net.txt", "-s", "NET"}.
inline BankOutcome runBank(std::vector<std::string> args) {
    std::vector<const char*> argv = {"certprep-bank"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}
