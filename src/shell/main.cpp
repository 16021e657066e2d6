// certprep: review tests, written tests and score history for exam
// preparation. Works in the data directory its command line names, the
// current one by default.
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "platform/terminal/printer_file.h"
#include "platform/terminal/system_clock.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_run.h"
#include "shell/command_line.h"
#include "shell/run.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    CommandLine line;
    if (auto status = ParseCommandLine(argc, argv, line, std::cout, std::cerr)) return *status;
    if (!EnterDataDirectory(line.launch, "certprep", std::cerr)) return 2;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "certprep: needs a terminal: its input and output are not one\n");
        return 2;
    }
    if (!PrepareTerminalType("certprep", std::cerr)) return 2;
    SystemClock clock;
    FilePrinter printer;
    TerminalDevice terminal;
    Platform platform(terminal, clock, printer);
    Run run(platform);
    return runOnTerminal("certprep", terminal, [&] { RunProgram(run); }, [&] { run.closeAllFiles(); });
}
