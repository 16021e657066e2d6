// certprep's options. A new one is a field of CommandLine and one line here.
#include "shell/command_line.h"

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err) {
    CLI::App app{"certprep: timed review tests, written tests and score history for exam preparation.\n"
                 "Needs a terminal of 80x25; works on the subjects in the data directory."};
    app.name("certprep");
    AddLaunchOptions(app, line.launch, "certprep");
    app.add_flag("--practice", line.practice,
                 "practice mode: each review test asks the questions due for review first, then unseen ones");
    return ParseLaunch(app, argc, argv, out, err);
}
