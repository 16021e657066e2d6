// What certprep and certprep-edit share of their command lines: --dir and
// --version, parsing that ends the program for --help, --version or a
// mistake before the terminal is touched, and going to the data directory.
// Each program adds its own options to the same CLI::App, so an option for
// one of them is one line in its own command line.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>

struct LaunchOptions {
    std::string dir;  // the data directory; empty: the current one
};

// Adds -C/--dir and --version (which prints `program` and the version).
void AddLaunchOptions(CLI::App& app, LaunchOptions& options, const std::string& program);

// Parses `argv`: nothing when the program goes on, else the status to end
// with after --help or --version (0, printed on `out`) or a mistake (2,
// with the reason on `err`).
std::optional<int> ParseLaunch(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err);

// Makes the data directory the current one, so every data file is found
// and written there; false with a reason on `err` when it cannot.
bool EnterDataDirectory(const LaunchOptions& options, const std::string& program, std::ostream& err);
