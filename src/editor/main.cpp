// certprep-edit: the question editor that certprep's main menu starts.
// Takes no command line; works on the subjects in the current directory,
// and hands back to certprep when the user leaves.
#include <cstdio>
#include <unistd.h>

#include "editor/editor.h"
#include "platform/terminal/companion.h"
#include "platform/terminal/system_clock.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_run.h"

int main() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "certprep-edit: needs a terminal\n");
        return 2;
    }
    SystemClock clock;
    MemoryPrinter noPrinter;  // the editor prints nothing
    TerminalDevice terminal;
    Platform platform(terminal, clock, noPrinter);
    Editor editor(platform);
    editor.findProgram = FindCompanionProgram;
    int status = runOnTerminal("certprep-edit", terminal, [&] { RunEditor(editor); }, [] {});
    if (status == 0 && !editor.farewell.empty()) std::printf("%s\n", editor.farewell.c_str());
    return status;
}
