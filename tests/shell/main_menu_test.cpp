// The main menu on the headless console: every cell of the drawn screen,
// the keys it refuses, and where each item leads.
#include <cstdlib>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "files/data_files.h"
#include "shell/shell.h"
#include "support/harness.h"

namespace {

const std::string kItems[] = {"1 - Take Review Test", "2 - Create Written Test", "3 - Add/Edit Questions",
                              "4 - Read Scores",      "5 - Change Password",     "6 - QUIT Program"};

// The colour every cell of the menu should have, worked out from the
// picture rather than from the drawing steps.
Color ExpectedColor(int row, int column) {
    const Color red{4, 4}, blue{14, 1}, green{2, 2}, black{0, 0}, item{15, 2};
    if (row == 1) return blue;
    bool inBox = row >= 9 && row <= 18 && column >= 25 && column <= 56;
    if (row == 9 && inBox) return blue;
    if (inBox) {
        for (int k = 0; k < 6; ++k)
            if (row == 12 + k && column >= 27 && column < 27 + static_cast<int>(kItems[k].size())) return item;
        return green;
    }
    bool shadow = (row == 19 && column >= 26 && column <= 57) || (column == 57 && row >= 10 && row <= 18);
    return shadow ? black : red;
}

void ExpectMainMenu(const Harness& h) {
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            ASSERT_EQ(h.screen.colorAt(r, c), ExpectedColor(r, c)) << "row " << r << " column " << c << "\n"
                                                                   << h.screen.dump();
    EXPECT_EQ(h.screen.text(1, 1, 1), " ");
    EXPECT_FALSE(h.screen.row(1).empty()) << "a title line on row 1";
    EXPECT_LE(h.screen.row(1).size(), 80u);
    EXPECT_EQ(h.screen.row(9), std::string(34, ' ') + "MAIN MENU");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(h.screen.row(12 + k), std::string(26, ' ') + kItems[k]);
    for (int r : {2, 8, 10, 11, 18, 19, 20, 25}) EXPECT_EQ(h.screen.row(r), "") << "row " << r;
    EXPECT_EQ(h.screen.cursorRow(), 18);
    EXPECT_EQ(h.screen.cursorColumn(), 1);
}

// Whatever an activity left behind: odd colours, text everywhere, a print window.
void Scribble(Harness& h) {
    h.io.setPrintWindow(3, 23);
    h.io.setColor(31, 7, 5);
    h.io.moveCursor(25, 1);
    h.io.printText(std::string(80, 'x'));
    for (int r = 3; r <= 23; ++r) {
        h.io.moveCursor(r, 1);
        h.io.printText(std::string(80, '#'));
    }
    h.io.setPrintWindow(1, 24);
}

TEST(MainMenu, DrawsTheWholeScreen) {
    Harness h;
    Scribble(h);
    h.keys.type("4");
    EXPECT_EQ(MainMenuLoop(h.run), Step::ListScores);
    ExpectMainMenu(h);
    EXPECT_EQ(h.io.console.border(), 0);
}

TEST(MainMenu, OtherKeysBeepAndRedrawTheMenu) {
    Harness h;
    h.run.writtenMode = 1;
    // One key a second, so that every pass finds the buffer empty and waits.
    const char* keys[] = {"a", "0", "7", "\r", "\x1b", "-", "5"};
    for (int k = 0; k < 7; ++k) h.keys.typeAt(k + 1, keys[k]);
    int presents = h.keys.presents;
    EXPECT_EQ(MainMenuLoop(h.run), Step::ChangePassword);
    EXPECT_EQ(h.keys.beeps, 6);
    EXPECT_EQ(h.keys.presents - presents, 7) << "one drawn menu for every key read";
    EXPECT_EQ(h.run.writtenMode, 0);
    ExpectMainMenu(h);
}

TEST(MainMenu, CursorDownIsTwoKeysAndBeepsTwice) {
    Harness h;
    h.keys.typeExtended(key::kDown);
    h.keys.type("1");
    EXPECT_EQ(MainMenuLoop(h.run), Step::SubjectSelection);
    EXPECT_EQ(h.keys.beeps, 2);
}

TEST(MainMenu, EachItemLeadsToItsActivity) {
    const struct {
        const char* key;
        Step next;
        float writtenMode;
        float printedCount;
    } cases[] = {
        {"1", Step::SubjectSelection, 0, 17},
        {"2", Step::SubjectSelection, 1, 0},
        {"3", Step::StartEditor, 0, 17},
        {"4", Step::ListScores, 0, 17},
        {"5", Step::ChangePassword, 0, 17},
        {"6", Step::Quit, 0, 17},
    };
    for (const auto& c : cases) {
        Harness h;
        h.run.writtenMode = 1;
        h.run.printedCount = 17;
        h.keys.type(c.key);
        EXPECT_EQ(MainMenuLoop(h.run), c.next) << "key " << c.key;
        EXPECT_EQ(h.run.writtenMode, c.writtenMode) << "key " << c.key;
        EXPECT_EQ(h.run.printedCount, c.printedCount) << "key " << c.key;
        EXPECT_EQ(h.keys.beeps, 0) << "key " << c.key;
    }
}

TEST(MainMenu, QuitLeavesAnEmptyBlueScreenWithTheCursorTopLeft) {
    Harness h;
    h.keys.type("6");
    EXPECT_EQ(MainMenuLoop(h.run), Step::Quit);
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(h.screen.row(r), "") << "row " << r;
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(h.screen.colorAt(r, c), (Color{14, 1})) << r << "," << c;
    }
    EXPECT_EQ(h.screen.cursorRow(), 1);
    EXPECT_EQ(h.screen.cursorColumn(), 1);
}

TEST(MainMenu, WrittenTestLeftWithEscapeComesBackInReviewMode) {
    Harness h;
    h.run.subjectFile[1] = "net";
    h.run.subjectTitle[1] = "Networks";
    h.run.subjectCount = 1;
    h.keys.type("2");
    ASSERT_EQ(RunStep(h.run, Step::MainMenu), Step::SubjectSelection);
    EXPECT_EQ(h.run.writtenMode, 1);
    h.keys.type("\x1b");
    ASSERT_EQ(RunStep(h.run, Step::SubjectSelection), Step::MainMenu);
    h.keys.type("4");
    ASSERT_EQ(RunStep(h.run, Step::MainMenu), Step::ListScores);
    EXPECT_EQ(h.run.writtenMode, 0);
    ExpectMainMenu(h);
}

// PATH for the length of a test.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) {
        if (const char* old = std::getenv("PATH")) old_ = old;
        setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

TEST(StartEditor, AMissingEditorIsAFault) {
    Harness h;
    ScopedPath path(h.dir.path());
    try {
        StartEditor(h.run);
        ADD_FAILURE() << "the editor was started";
    } catch (const Fault& e) {
        EXPECT_NE(std::string(e.what()).find("certprep-edit"), std::string::npos) << e.what();
    }
    h.io.faults.skipFaults = true;
    EXPECT_EQ(StartEditor(h.run), Step::MainMenu);
}

TEST(StartEditor, RunsTheCompanionAfterClosingEveryFile) {
    Harness h;
    ScopedPath path(h.dir.path() + "/bin");
    mkdir("bin", 0755);
    h.dir.write("bin/certprep-edit", "#!/bin/sh\n");
    chmod("bin/certprep-edit", 0755);
    h.dir.write("certprep-edit", "#!/bin/sh\n");  // never run from the data directory
    chmod("certprep-edit", 0755);
    ASSERT_TRUE(h.run.scoreFile.open("test.sco", 54));
    ASSERT_TRUE(h.run.questionFile.open("net.que", 197));
    try {
        StartEditor(h.run);
        ADD_FAILURE() << "nothing was started";
    } catch (const ProgramStarted& started) {
        EXPECT_EQ(started.path, h.dir.path() + "/bin/certprep-edit");
        EXPECT_EQ(started.arguments, std::vector<std::string>{"--return-to-certprep"});
    }
    EXPECT_FALSE(h.run.scoreFile.isOpen());
    EXPECT_FALSE(h.run.questionFile.isOpen());
}

}  // namespace
