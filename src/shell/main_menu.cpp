// The main menu: a red screen, a blue title bar and a shadowed green box
// with six items; one key picks an item.
#include <string>

#include "platform/entry.h"
#include "shell/run.h"
#include "shell/shell.h"

namespace {

constexpr const char* kTitleLine = "CERTPREP  -  Certification Exam Review and Test Builder";

}  // namespace

// Draws the menu screen only; MainMenuLoop redraws it in full on every pass, including after a
// refused key.
void ShowMainMenu(Run& run) {
    auto& io = run.io;
    io.setColor(4, 4, 0);
    io.clearScreen();
    io.moveCursor(1, 1);
    io.setColor(14, 1);
    io.printText(std::string(80, ' '), true);
    io.moveCursor(1, 2);
    io.printText(kTitleLine, true);
    // Each pass draws a black row one row lower and one column right, then the green row over it.
    // The next pass's green row hides most of that black row, so the shadow shows only at column
    // 57 on rows 10 to 18 and along row 19 from column 26.
    for (int i = 9; i <= 18; ++i) {
        io.moveCursor(i + 1, 26);
        io.setColor(0, 0, 0);
        io.printText(std::string(32, ' '), true);
        io.moveCursor(i, 25);
        io.setColor(2, 2);
        io.printText(std::string(32, ' '), true);
    }
    // Row 9 of the box is painted over in blue as its title bar.
    io.setColor(14, 1);
    io.moveCursor(9, 25);
    io.printText(std::string(32, ' '), true);
    io.moveCursor(9, 35);
    io.printText("MAIN MENU", true);
    io.setColor(15, 2);
    const char* items[] = {"1 - Take Review Test", "2 - Create Written Test", "3 - Add/Edit Questions",
                           "4 - Read Scores",      "5 - Change Password",     "6 - QUIT Program"};
    for (int k = 0; k < 6; ++k) {
        io.moveCursor(12 + k, 27);
        io.printText(items[k], true);
    }
}

Step MainMenuLoop(Run& run) {
    auto& io = run.io;
    for (;;) {
        // Reset on each pass, so item 1 chosen after item 2 runs a review test and not a written
        // one.
        run.writtenMode = 0;
        ShowMainMenu(run);
        std::string k = io.waitKey();
        double choice = leadingNumber(k);
        // A key outside 1 to 6 beeps and redraws the menu.
        if (choice < 1 || choice > 6) {
            io.beep();
            continue;
        }
        switch (static_cast<int>(choice)) {
            case 1: return Step::SubjectSelection;
            case 2:
                run.writtenMode = 1;
                run.printedCount = 0;
                return Step::SubjectSelection;
            case 3: return Step::StartEditor;
            case 4: return Step::ListScores;
            case 5: return Step::ChangePassword;
            // Only 6 gets here, since the range was checked above.
            default:
                io.setColor(14, 1);
                io.clearScreen();
                return Step::Quit;
        }
    }
}
