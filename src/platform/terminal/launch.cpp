// The shared start of the terminal programs' command lines.
#include "platform/terminal/launch.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#ifndef CERTPREP_VERSION
// Without a version defined at build time, --version prints the program name followed by unknown.
#define CERTPREP_VERSION "unknown"
#endif

void AddLaunchOptions(CLI::App& app, LaunchOptions& options, const std::string& program) {
    app.add_option("-C,--dir", options.dir, "data directory: files.lst, the subjects and test.sco (default: the current one)")
        ->type_name("DIR");
    app.set_version_flag("--version", program + " " + CERTPREP_VERSION);
}

std::optional<int> ParseLaunch(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err) {
    try {
        // CLI11 signals --help and --version by throwing CLI::Success and bad arguments by
        // throwing CLI::ParseError; app.exit prints each on out or err.
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help and --version: printed, and nothing else happens.
        app.exit(done, out, err);
        return 0;
    } catch (const CLI::ParseError& e) {
        app.exit(e, out, err);
        return 2;
    }
    return std::nullopt;
}

bool EnterDataDirectory(const LaunchOptions& options, const std::string& program, std::ostream& err) {
    if (options.dir.empty()) return true;
    // chdir moves the whole process, so relative paths opened afterwards resolve inside the data
    // directory; on failure errno says why.
    if (chdir(options.dir.c_str()) == 0) return true;
    err << program << ": cannot use " << options.dir << " as the data directory: " << std::strerror(errno) << "\n";
    return false;
}
