// The real certprep in a real terminal: the main menu comes up at 80x25,
// ignores a wrong key, quits cleanly, gives the terminal back after a
// signal, and waits politely in a terminal that is too small.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/tmux.h"

namespace {

// The binary is found through a path fixed at build time, so the test runs the program that was
// just built.
const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

// Rows are counted from 1, while substr takes a 0-based column, so substr(34, 9) starts at screen
// column 35.
TEST(MainMenuE2E, ShowsTheMenuIgnoresAWrongKeyAndQuitsWithStatusZero) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    Tmux t(kProgram, dir.path());
    ASSERT_TRUE(t.waitForRow(17, "6 - QUIT Program")) << t.lastScreen();
    EXPECT_EQ(t.row(9).substr(34, 9), "MAIN MENU");
    EXPECT_EQ(t.row(12).substr(26), "1 - Take Review Test");
    // The cursor is expected to rest at row 18, column 1, just below the last menu item.
    EXPECT_EQ(t.cursor(), (std::pair{18, 1}));

    // Neither "x" nor an arrow key is a menu choice, so the menu must still be on screen and the
    // program still running.
    t.sendKey("x");
    t.sendKey("Down");
    ASSERT_TRUE(t.waitForRow(17, "6 - QUIT Program")) << t.lastScreen();
    EXPECT_FALSE(t.exited());

    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
    // Capturing the screen again after exit means the next check sees the terminal as the program
    // left it, not the last menu frame.
    t.screen();
    EXPECT_EQ(t.lastScreen().find("MAIN MENU"), std::string::npos) << "the terminal was not given back:\n"
                                                                   << t.lastScreen();
}

// A 16-colour terminal shows bright yellow as 3+8=11 and bright white as 7+8=15, while the
// 8-colour "screen" terminal gets the base numbers 3 and 7 with bold set instead.
TEST(MainMenuE2E, ShowsItsColoursWithSixteenOrWithEightAndBold) {
    // ANSI numbers: yellow 3, blue 4, green 2, white 7; +8 for bright.
    const struct {
        const char* term;
        int yellow, white;
        bool bold;
    } cases[] = {{"tmux-256color", 11, 15, false}, {"screen", 3, 7, true}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("files.lst", "");
        TmuxOptions options;
        options.term = c.term;
        Tmux t(kProgram, dir.path(), options);
        ASSERT_TRUE(t.waitForRow(17, "6 - QUIT Program")) << t.lastScreen();
        const struct {
            int row, column;
            const char* glyph;
            int fg, bg;
            bool bold;
        } cells[] = {
            {1, 2, "C", c.yellow, 4, c.bold},   // the title bar
            {9, 35, "M", c.yellow, 4, c.bold},  // MAIN MENU on its bar
            {12, 27, "1", c.white, 2, c.bold},  // an item in the green box
            {17, 42, "m", c.white, 2, c.bold},
        };
        for (const auto& e : cells) {
            auto row = t.cells(e.row);
            // The row has to be at least as long as the expected column, or indexing it below
            // would run past the end.
            ASSERT_GE(static_cast<int>(row.size()), e.column) << c.term << " row " << e.row;
            // Columns in the table are counted from 1, so column 2 is element 1.
            const TmuxCell& got = row[e.column - 1];
            EXPECT_EQ(got.glyph, e.glyph) << c.term << " row " << e.row << " column " << e.column;
            EXPECT_EQ(got.fg, e.fg) << c.term << " row " << e.row << " column " << e.column;
            EXPECT_EQ(got.bg, e.bg) << c.term << " row " << e.row << " column " << e.column;
            EXPECT_EQ(got.bold, e.bold) << c.term << " row " << e.row << " column " << e.column;
        }
        t.sendKey("6");
        EXPECT_EQ(t.waitForExit(), 0) << c.term;
    }
}

// Under a UTF-8 locale the bar and banner are drawn as box and shade characters; under the plain C
// locale they become "=" and "#".
TEST(MainMenuE2E, CodePageGlyphsShowAsUnicodeOrAsPlainStandIns) {
    // The subject list's bars are code 205, its banner code 178.
    const struct {
        const char* locale;
        const char* bar;
        const char* block;
    } cases[] = {{"C.UTF-8", "════", "▓"}, {"C", "====", "#"}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("files.lst", "net,Networks\r\n");
        TmuxOptions options;
        options.locale = c.locale;
        Tmux t(kProgram, dir.path(), options);
        ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
        t.sendKey("1");
        // Row 7 is where the subject list draws its bar, so waiting on it also proves that key "1"
        // opened the list.
        ASSERT_TRUE(t.waitForRow(7, c.bar)) << c.locale << "\n" << t.lastScreen();
        EXPECT_NE(t.screen().find(c.block), std::string::npos) << c.locale << "\n" << t.lastScreen();
        t.sendKey("Escape");
        ASSERT_TRUE(t.waitForText("MAIN MENU")) << c.locale << ": Escape went unheard\n" << t.lastScreen();
        t.sendKey("6");
        EXPECT_EQ(t.waitForExit(), 0) << c.locale;
    }
}

// An exit status of 128 plus the signal number means the program ended by that signal, for example
// 128 + 15 = 143 for SIGTERM. A screen without the menu afterwards shows that the terminal was
// handed back.
TEST(MainMenuE2E, EndsOnSignalsWithTheTerminalRestored) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        TempDir dir;
        dir.write("files.lst", "");
        Tmux t(kProgram, dir.path());
        ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
        ASSERT_TRUE(t.signalProgram(sig));
        EXPECT_EQ(t.waitForExit(), 128 + sig) << "signal " << sig;
        t.screen();
        EXPECT_EQ(t.lastScreen().find("MAIN MENU"), std::string::npos) << "signal " << sig << "\n" << t.lastScreen();
    }
}

// Ctrl-C typed into the pane should end the program with the same SIGINT status, 128 + 2 = 130.
TEST(MainMenuE2E, CtrlCEndsTheProgram) {
    TempDir dir;
    dir.write("files.lst", "");
    Tmux t(kProgram, dir.path());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("C-c");
    EXPECT_EQ(t.waitForExit(), 128 + SIGINT) << t.lastScreen();
}

// A 70x20 pane is below the 80x25 the program needs.
TEST(MainMenuE2E, ATooSmallTerminalShowsANoticeUntilItIsEnlarged) {
    TempDir dir;
    dir.write("files.lst", "");
    TmuxOptions small;
    small.columns = 70;
    small.rows = 20;
    Tmux t(kProgram, dir.path(), small);
    ASSERT_TRUE(t.waitForText("80 columns and 25 rows")) << t.lastScreen();
    t.sendKey("6");  // keys at the notice are not answers
    t.resize(80, 25);
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    // The "6" sent while the notice was up must not have quit the program.
    EXPECT_FALSE(t.exited());
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
}

TEST(MainMenuE2E, AMissingSubjectListEndsWithAReport) {
    TempDir dir;
    // The report goes to a file: tmux may drop the last output of a pane
    // whose program has already ended.
    Tmux t(kProgram + " 2>report.txt", dir.path());
    // An empty result means the program never exited, and the test stops before reading a status.
    auto status = t.waitForExit();
    ASSERT_TRUE(status.has_value()) << t.lastScreen();
    // With no files.lst in the directory, the program exits with status 1 and names the missing
    // file in its report.
    EXPECT_EQ(*status, 1);
    EXPECT_NE(dir.read("report.txt").find("files.lst"), std::string::npos) << dir.read("report.txt");
}

}  // namespace
