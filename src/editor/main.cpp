// certprep-edit: the question editor, started from a shell or from
// certprep's main menu. Works on the subjects in the data directory its
// command line names (the current one by default); when the user leaves it
// hands back to certprep if certprep started it, else it simply ends.
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include <string>

#include "files/code_page_setting.h"
#include "platform/code_page.h"

#include "editor/editor.h"
#include "platform/terminal/companion.h"
#include "platform/terminal/launch.h"
#include "platform/terminal/system_clock.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_run.h"

int main(int argc, char** argv) {
    CLI::App app{"certprep-edit: the question editor of certprep. Needs a terminal of 80x25; works on the\n"
                 "subjects in the data directory."};
    app.name("certprep-edit");
    LaunchOptions launch;
    AddLaunchOptions(app, launch, "certprep-edit");
    bool returnToCertprep = false;
    app.add_flag(kReturnToCertprepOption, returnToCertprep,
                 "on leaving, start certprep in the editor's place (certprep's main menu starts the editor so)");
    if (auto status = ParseLaunch(app, argc, argv, std::cout, std::cerr)) return *status;
    if (!EnterDataDirectory(launch, "certprep-edit", std::cerr)) return 2;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "certprep-edit: needs a terminal: its input and output are not one\n");
        return 2;
    }
    std::string problem;
    if (!chooseDataCodePage(&problem)) {
        std::fprintf(stderr, "%s: %s\n", "certprep-edit", problem.c_str());
        return 2;
    }
    if (!PrepareTerminalType("certprep-edit", std::cerr)) return 2;
    SystemClock clock;
    MemoryPrinter noPrinter;  // the editor prints nothing
    TerminalDevice terminal("certprep-edit");
    Platform platform(terminal, clock, noPrinter);
    Editor editor(platform);
    editor.findProgram = FindCompanionProgram;
    editor.returnToCertprep = returnToCertprep;
    int status = runOnTerminal("certprep-edit", terminal, [&] { RunEditor(editor); }, [] {});
    if (status == 0 && !editor.farewell.empty()) std::printf("%s\n", editor.farewell.c_str());
    return status;
}
