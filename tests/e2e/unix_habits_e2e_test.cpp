// Habits of a Unix program, in the real programs in a real terminal: keys
// whatever the terminal description says, the screen centred in a larger
// terminal, the editor ending where it was started, Escape during a
// verdict's pause, and `-` for standard input and output.
#include <string>

#include <gtest/gtest.h>

#include "support/command.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";
const std::string kEditor = std::string(CERTPREP_BINARY_DIR) + "/certprep-edit";
const std::string kBank = std::string(CERTPREP_BINARY_DIR) + "/certprep-bank";
const std::string kExamples = std::string(CERTPREP_SOURCE_DIR) + "/examples/";

// What tmux users commonly have: a TERM whose description expects other
// sequences for Home and End than tmux sends.
TmuxOptions XtermInTmux() {
    TmuxOptions options;
    options.term = "xterm-256color";
    return options;
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// The `length` characters of `row` from column `column` (from 1), "" where
// the row is shorter: a screen caught mid-update must not throw.
std::string At(const std::string& row, size_t column, size_t length) {
    return column - 1 < row.size() ? row.substr(column - 1, length) : "";
}

}  // namespace

TEST(UnixHabitsE2E, EditingKeysWorkWhateverTheTerminalDescriptionSays) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    Tmux t(kEditor, dir.path(), XtermInTmux());
    ASSERT_TRUE(t.waitForText("net       Networks")) << t.lastScreen();
    t.sendKeys({"Enter", "Insert"});  // tmux sends ESC [ 2 ~
    ASSERT_TRUE(t.waitForText("New question")) << t.lastScreen();
    t.type("abc");
    t.sendKey("Home");  // ESC [ 1 ~
    t.type("1");
    t.sendKey("End");  // ESC [ 4 ~
    t.type("2");
    // The other forms of Home and End that terminals send.
    const char* homes[] = {"\x1b[7~", "\x1b[H", "\x1bOH"};
    const char* ends[] = {"\x1b[8~", "\x1b[F", "\x1bOF"};
    for (int k = 0; k < 3; ++k) {
        t.sendBytes(homes[k]);
        t.type("<");
        t.sendBytes(ends[k]);
        t.type(">");
    }
    t.sendBytes("\x1b[1~\x1b[3~");  // Home, Delete
    ASSERT_TRUE(t.waitForText("<<1abc2>>>")) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find('~'), std::string::npos) << t.lastScreen();
}

TEST(UnixHabitsE2E, CursorKeysInEitherModeScrollTheSubjectList) {
    TempDir dir;
    std::string list;
    for (int k = 1; k <= 10; ++k) list += "s" + std::to_string(k) + ",Subject " + std::to_string(k) + "\r\n";
    dir.write("files.lst", list);
    Tmux t(kProgram, dir.path(), XtermInTmux());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("Subject 8")) << t.lastScreen();
    t.sendBytes("\x1b[B");  // cursor mode
    t.sendBytes("\x1bOB");  // application mode
    ASSERT_TRUE(t.waitForText("Subject 10")) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("Subject 2\n"), std::string::npos) << t.lastScreen();
}

TEST(UnixHabitsE2E, ALargerTerminalShowsTheScreenInItsMiddle) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    TmuxOptions options;
    options.columns = 101;  // an odd margin: 10 columns left, 11 right
    options.rows = 31;      // 3 rows above, 3 below
    Tmux t(kProgram, dir.path(), options);
    ASSERT_TRUE(t.waitFor([&](const std::string&) { return t.row(20).find("6 - QUIT Program") != std::string::npos; }))
        << t.lastScreen();
    EXPECT_EQ(t.row(3), "");
    EXPECT_EQ(At(t.row(4), 12, 8), "CERTPREP");
    EXPECT_EQ(At(t.row(12), 45, 9), "MAIN MENU");
    EXPECT_EQ(At(t.row(20), 37, 80), "6 - QUIT Program");
    EXPECT_EQ(t.row(29), "");
    // The cursor comes last in an update: wait for it rather than race it.
    EXPECT_TRUE(t.waitFor([&](const std::string&) { return t.cursor() == std::pair{21, 11}; })) << t.lastScreen();
    // The terminal made exactly 80x25: the screen goes back to the corner.
    t.resize(80, 25);
    ASSERT_TRUE(t.waitFor([&](const std::string&) { return At(t.row(9), 35, 9) == "MAIN MENU"; }))
        << t.lastScreen();
    EXPECT_EQ(At(t.row(1), 2, 8), "CERTPREP");
    EXPECT_TRUE(t.waitFor([&](const std::string&) { return t.cursor() == std::pair{18, 1}; })) << t.lastScreen();
}

TEST(UnixHabitsE2E, TheEditorStartedFromTheShellEndsInTheShell) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    Tmux t(kEditor, dir.path());
    ASSERT_TRUE(t.waitForText("net       Networks")) << t.lastScreen();
    t.sendKey("Escape");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
    t.screen();
    EXPECT_EQ(t.lastScreen().find("MAIN MENU"), std::string::npos) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("Question Editor"), std::string::npos) << t.lastScreen();
}

TEST(UnixHabitsE2E, EscapeDuringAVerdictsPauseLeavesTheTest) {
    TempDir dir;
    writePickSubject(dir);
    Tmux t(kProgram, dir.path());
    startPickTest(t, "Ann Lee", "30");
    ASSERT_TRUE(t.waitFor([&](const std::string&) { return StartsWith(t.row(1), "question # 1 "); })) << t.lastScreen();
    auto at = t.row(4).find("Pick ");
    ASSERT_NE(at, std::string::npos) << t.lastScreen();
    const char right = t.row(4)[at + 5];
    t.type(right == 'A' ? "b" : "a");
    ASSERT_TRUE(t.waitForText("is Wrong")) << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForRow(17, "6 - QUIT Program")) << t.lastScreen();
    // The wrong answer on the screen was logged before the test was left.
    EXPECT_EQ(dir.read("alg.wrg").size(), 4u);
    EXPECT_FALSE(dir.exists("test.sco") && !dir.read("test.sco").empty());
}

TEST(UnixHabitsE2E, DashIsStandardInputForImportAndStandardOutputForExport) {
    TempDir dir;
    const std::string cd = "cd " + shellQuote(dir.path()) + " && ";
    ASSERT_EQ(runCommand(cd + kBank + " import " + kExamples + "network.txt -s NET 2>&1").status, 0);
    CommandResult piped = runCommand(cd + "cat " + kExamples + "network.txt | " + kBank + " import - -s PIPED 2>&1");
    ASSERT_EQ(piped.status, 0) << piped.output;
    EXPECT_EQ(dir.read("PIPED.que"), dir.read("NET.que"));
    EXPECT_EQ(dir.read("PIPED.ans"), dir.read("NET.ans"));

    CommandResult plain = runCommand(cd + kBank + " export NET -f gift");
    CommandResult dashed = runCommand(cd + kBank + " export NET -f gift -o -");
    ASSERT_EQ(dashed.status, 0);
    EXPECT_EQ(dashed.output, plain.output);
    EXPECT_FALSE(dir.exists("-"));

    // Messages name standard input, not where it was kept meanwhile.
    CommandResult bad = runCommand(cd + "printf 'Why?\\nA. one\\nANSWER: A\\n' | " + kBank +
                                   " import - -f aiken -s BAD 2>&1 >/dev/null");
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_TRUE(StartsWith(bad.output, "standard input:1: ")) << bad.output;
}
