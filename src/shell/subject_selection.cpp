// The subject selection: banner, a list of eight subjects that the cursor
// keys scroll, a help line, and a choice typed as the subject's number.
// Both kinds of test start here; the set-up then writes its prompts over
// this screen.
#include <string>

#include "files/data_files.h"
#include "platform/entry.h"
#include "platform/rounding.h"
#include "shell/run.h"
#include "shell/shell.h"

namespace {

constexpr int kListRows = 8;

// The product name in block letters, columns 12 to 68; "#" stands for the
// block character.
constexpr const char* kBannerLetters[5] = {
    "  ##### ###### #####  ###### #####  #####  ###### #####  ",
    " ##     ##     ##  ##   ##   ##  ## ##  ## ##     ##  ## ",
    " ##     #####  #####    ##   #####  #####  #####  #####  ",
    " ##     ##     ## ##    ##   ##     ## ##  ##     ##     ",
    "  ##### ###### ##  ##   ##   ##     ##  ## ###### ##     ",
};

// Down arrow, up arrow and the Enter glyph are code page 437 characters.
constexpr const char* kHelpLine =
    "Use \x19 and \x18 to scroll.  Type # for your choice & \x11\xD9.  <ESC> returns to menu";

void DrawBanner(Run& run) {
    auto& io = run.io;
    io.printText("", true);
    for (const char* letters : kBannerLetters) {
        std::string row(11, ' ');
        for (const char* c = letters; *c; ++c) row += *c == '#' ? '\xB2' : ' ';
        io.printText(row, true);
    }
}

void DrawScreen(Run& run) {
    auto& io = run.io;
    run.closeSubjectFiles();
    io.setColor(14, 1, 1);
    io.clearScreen();
    io.setColor(11, 1);
    DrawBanner(run);
    io.setColor(14, 1);
    const std::string bar(60, '\xCD');
    io.tabTo(10);
    io.printText(bar, true);
    io.moveCursor(16, 10);
    io.printText(bar, true);
    // Row 25 lies outside the print window, so neither print scrolls.
    io.setColor(14, 4);
    io.moveCursor(25, 1);
    io.printText(std::string(80, ' '));
    io.moveCursor(25, 3);
    io.printText(kHelpLine);
    io.setColor(14, 1);
}

void DrawList(Run& run, float firstShown) {
    auto& io = run.io;
    for (int r = 0; r < kListRows; ++r) {
        io.moveCursor(8 + r, 21);
        io.printText(std::string(40, ' '), true);
        io.moveCursor(8 + r, 21);
        io.printUsing("### ", firstShown + static_cast<float>(r));
        io.printText("- ");
        long entry = toWhole(firstShown) + r;
        io.printStored(entry <= kMaxSubjects ? run.subjectTitle[entry] : std::string(), true);
    }
}

// The rest of the number after its first digit; an empty string when the
// choice names no subject that can be opened safely.
std::string TakeChoice(Run& run, const std::string& digit) {
    auto& io = run.io;
    io.setColor(15, 1);
    io.moveCursor(19, 16);
    io.printText("Your Selection: ");
    io.printText(digit, true);
    io.moveCursor(19, 33);
    std::string entry = io.inputLine("");
    double number = entry.empty() ? leadingNumber(digit) : leadingNumber(digit + entry);
    double choice = roundHalfEven(number);
    if (choice < 1 || choice > kMaxSubjects) return "";
    const std::string& name = run.subjectFile[static_cast<size_t>(choice)];
    return isSafeBaseName(name) ? name : "";
}

}  // namespace

Step SubjectSelection(Run& run) {
    DrawScreen(run);
    float firstShown = 1;
    for (;;) {
        DrawList(run, firstShown);
        // Nothing on this screen changes while it waits, so it waits for a
        // whole key instead of polling for it.
        std::string k = run.io.waitWholeKey();
        if (k == run.keyDown) firstShown += 1;
        if (k == run.keyUp) firstShown -= 1;
        if (firstShown > static_cast<float>(run.subjectCount - 7)) firstShown = static_cast<float>(run.subjectCount - 7);
        if (firstShown < 1) firstShown = 1;
        if (k == std::string(1, key::kEscape)) return Step::MainMenu;
        double value = leadingNumber(k);
        if (value > 0 && value < run.subjectCount + 1) {
            std::string chosen = TakeChoice(run, k);
            // A number that names no subject starts the screen over.
            if (chosen.empty()) return Step::SubjectSelection;
            run.chosenFile = chosen;
            return Step::PrepareTest;
        }
    }
}
