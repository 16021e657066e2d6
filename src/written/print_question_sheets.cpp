// Not built yet: a plain notice, then back to the main menu.
#include "shell/run.h"
#include "shell/steps.h"

Step PrintQuestionSheets(Run& run) {
    auto& io = run.io;
    io.setColor(15, 1);
    io.clearScreen();
    io.moveCursor(12, 20);
    io.printText("This part of certprep is not ready yet.", true);
    io.moveCursor(14, 27);
    io.printText("Press Any Key To Continue", true);
    io.waitKey();
    return Step::MainMenu;
}
