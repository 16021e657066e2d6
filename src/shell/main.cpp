// certprep: review tests, written tests and score history for exam
// preparation. Takes no command line; works in the current directory.
#include <cstdio>
#include <unistd.h>

#include "paper/paper_size.h"
#include "platform/terminal/printer_file.h"
#include "platform/terminal/system_clock.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_run.h"
#include "shell/run.h"
#include "shell/shell.h"

int main() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "certprep: needs a terminal\n");
        return 2;
    }
    SystemClock clock;
    FilePrinter printer;
    TerminalDevice terminal;
    Platform platform(terminal, clock, printer);
    Run run(platform);
    // An unknown CERTPREP_PAPER leaves the locale's paper; the screen has
    // no room to say so.
    run.printoutPaper = paperFromEnvironment().paper;
    return runOnTerminal("certprep", terminal, [&] { RunProgram(run); }, [&] { run.closeAllFiles(); });
}
