// certprep: review tests, written tests and score history for exam
// preparation. Takes no command line; works in the current directory.
#include <cstdio>
#include <exception>
#include <unistd.h>

#include "platform/terminal/printer_file.h"
#include "platform/terminal/system_clock.h"
#include "platform/terminal/terminal.h"
#include "shell/run.h"
#include "shell/steps.h"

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
    try {
        RunProgram(run);
    } catch (const Fault& fault) {
        run.closeAllFiles();
        terminal.release();
        std::fprintf(stderr, "certprep: %s\n", printableReport(fault.what()).c_str());
        return 1;
    } catch (const Interrupted& stop) {
        run.closeAllFiles();
        terminal.release();
        return 128 + stop.signal;
    } catch (const std::exception& e) {
        // Whatever else goes wrong, the user gets the terminal back and a reason.
        run.closeAllFiles();
        terminal.release();
        std::fprintf(stderr, "certprep: %s\n", printableReport(e.what()).c_str());
        return 1;
    }
    terminal.release();
    return 0;
}
