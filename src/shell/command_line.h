// certprep's command line: the options the terminal programs share and
// certprep's own, read before the terminal is touched.
#pragma once

#include <optional>
#include <ostream>

#include "platform/terminal/launch.h"

struct CommandLine {
    LaunchOptions launch;
    bool practice = false;  // each review test ordered from the review history
};

// Nothing when certprep goes on; else the status to end with at once
// (--help, --version, a mistake).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err);
