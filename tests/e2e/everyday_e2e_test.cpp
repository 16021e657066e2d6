// Everyday use of the real programs in a real terminal: answers typed with
// Enter out of habit, the test's time, the command lines, a terminal of
// 80x24, and terminals the system does not know or that cannot show a
// screen.
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/command.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";
const std::string kEditor = std::string(CERTPREP_BINARY_DIR) + "/certprep-edit";

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

TEST(EverydayE2E, EnterTypedAfterEachAnswerAnswersNothingAndTimeIsNeverNegative) {
    TempDir dir;
    writePickSubject(dir);
    Tmux t(kProgram, dir.path());
    startPickTest(t, "Ann Lee", "");
    for (int shown = 1; shown <= 3; ++shown) {
        std::string header = "question # " + std::to_string(shown) + " ";
        ASSERT_TRUE(t.waitFor([&](const std::string&) { return StartsWith(t.row(1), header); })) << t.lastScreen();
        ASSERT_TRUE(t.waitForText("Pick ")) << t.lastScreen();
        auto at = t.row(4).find("Pick ");
        ASSERT_NE(at, std::string::npos) << t.lastScreen();
        // A letter, and Enter 200 ms later, as a hand does it.
        t.type(std::string(1, static_cast<char>(t.row(4)[at + 5] - 'A' + 'a')));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        t.sendKey("Enter");
    }
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    EXPECT_EQ(t.row(9).substr(26), " 3 right out of 3 answered") << t.lastScreen();
    EXPECT_EQ(dir.read("alg.wrg"), "");  // no wrong answer logged
    // Three quick answers: a second or two, never less than nothing.
    ScoreRecord record = ScoreRecord::decode(dir.read("test.sco"));
    EXPECT_GE(record.elapsedSeconds, 0);
    EXPECT_LE(record.elapsedSeconds, 3);
    EXPECT_EQ(t.row(11).find("Time Elapsed: -"), std::string::npos) << t.lastScreen();
    // The results still wait: the last Enter only ended the verdict's pause.
    t.sendKey("Escape");
    EXPECT_TRUE(t.waitForText("Type # for your choice")) << t.lastScreen();
}

TEST(EverydayE2E, HelpAndVersionPrintAndEndWithoutTheTerminal) {
    TempDir dir;
    const struct {
        std::string command;
        const char* shows;
    } cases[] = {
        {kProgram + " --help", "Usage: certprep [OPTIONS]"},
        {kProgram + " --version", "certprep 1."},
        {kEditor + " --help", "-C,--dir DIR"},
        {kEditor + " --version", "certprep-edit 1."},
    };
    for (const auto& c : cases) {
        // Not a terminal on either end: printed all the same.
        CommandResult plain = runCommand(c.command + " </dev/null");
        EXPECT_EQ(plain.status, 0) << c.command;
        EXPECT_NE(plain.output.find(c.shows), std::string::npos) << c.command << ":\n" << plain.output;
        // In a terminal: printed, and the terminal left as it was.
        Tmux t("sh -c " + shellQuote(c.command + "; sleep 30"), dir.path());
        EXPECT_TRUE(t.waitForText(c.shows)) << t.lastScreen();
        EXPECT_EQ(t.screen().find("MAIN MENU"), std::string::npos) << t.lastScreen();
    }
    CommandResult wrong = runCommand(kProgram + " --frobnicate </dev/null 2>&1");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("--help"), std::string::npos) << wrong.output;
}

TEST(EverydayE2E, DirNamesTheDataDirectory) {
    TempDir dir;
    ASSERT_EQ(mkdir((dir.path() + "/exam").c_str(), 0755), 0);
    writePickSubject(dir);
    ASSERT_EQ(std::rename((dir.path() + "/files.lst").c_str(), (dir.path() + "/exam/files.lst").c_str()), 0);
    for (const char* file : {"alg.que", "alg.ans"})
        ASSERT_EQ(std::rename((dir.path() + "/" + file).c_str(), (dir.path() + "/exam/" + file).c_str()), 0);
    Tmux t(kProgram + " -C exam", dir.path());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.type("1");
    EXPECT_TRUE(t.waitForText("Algebra")) << t.lastScreen();

    CommandResult missing = runCommand("cd " + shellQuote(dir.path()) + " && " + kProgram + " --dir nowhere 2>&1");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("cannot use nowhere as the data directory"), std::string::npos) << missing.output;
}

TEST(EverydayE2E, A24RowTerminalGetsAPlainNoticeUntilItGrows) {
    TempDir dir;
    writePickSubject(dir);
    TmuxOptions options;
    options.rows = 24;
    Tmux t(kProgram, dir.path(), options);
    ASSERT_TRUE(t.waitForText("80 columns and 25 rows")) << t.lastScreen();
    std::string screen = t.screen();
    // Whole words on every line: joined with blanks the lines read as one text.
    std::string joined;
    for (size_t at = 0; at < screen.size();) {
        size_t end = screen.find('\n', at);
        if (end == std::string::npos) end = screen.size();
        std::string line = screen.substr(at, end - at);
        EXPECT_LE(line.size(), 80u) << line;
        if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
        at = end + 1;
    }
    EXPECT_NE(joined.find("this one has 80 columns and 24 rows. Make the window larger"), std::string::npos) << screen;
    t.resize(80, 25);
    EXPECT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
}

TEST(EverydayE2E, UnknownTerminalsFallBackAndScreenlessOnesAreRefused) {
    TempDir dir;
    writePickSubject(dir);
    {
        Tmux t("env TERM=xterm-nosuchterminal " + kProgram + " 2>err.txt", dir.path());
        ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
        t.type("6");
        EXPECT_EQ(t.waitForExit(), 0);
        EXPECT_EQ(dir.read("err.txt"),
                  "certprep: no terminal description for TERM=xterm-nosuchterminal, using xterm-256color\n");
    }
    for (const char* term : {"dumb", ""}) {
        Tmux t("env TERM=" + std::string(term) + " " + kEditor + " 2>err.txt", dir.path());
        EXPECT_EQ(t.waitForExit(), 2) << term;
        EXPECT_NE(dir.read("err.txt").find("cannot show full screens"), std::string::npos) << dir.read("err.txt");
    }
    CommandResult piped = runCommand(kProgram + " </dev/null 2>&1");
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.output.find("needs a terminal"), std::string::npos) << piped.output;
}

TEST(EverydayE2E, WithoutColoursTheEditorsBarsShowReversed) {
    TempDir dir;
    writePickSubject(dir);
    TmuxOptions options;
    options.term = "vt100";
    Tmux t(kEditor, dir.path(), options);
    ASSERT_TRUE(t.waitForText("Algebra")) << t.lastScreen();
    // The title bar, and the chosen subject, in reverse video; the blue
    // screen around them in plain video.
    bool barReversed = false, listPlain = false;
    for (const TmuxCell& cell : t.cells(1)) barReversed = barReversed || (cell.reverse && cell.glyph != " ");
    for (const TmuxCell& cell : t.cells(25)) barReversed = barReversed && (cell.glyph == " " || cell.reverse);
    EXPECT_TRUE(barReversed) << t.lastScreen();
    for (int r = 2; r <= 24; ++r)
        for (const TmuxCell& cell : t.cells(r)) listPlain = listPlain || (!cell.reverse && cell.glyph != " ");
    EXPECT_TRUE(listPlain) << t.lastScreen();
}
