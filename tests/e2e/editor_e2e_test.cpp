// The real question editor in a real terminal: certprep's menu item 3
// starts it, leaving it brings certprep's main menu back, and a signal
// ends it with the terminal given back.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/tmux.h"

namespace {

const std::string kCertprep = std::string(CERTPREP_BINARY_DIR) + "/certprep";
const std::string kEditor = std::string(CERTPREP_BINARY_DIR) + "/certprep-edit";

// With a UTF-8 locale the screen text the editor draws can be matched against the UTF-8 strings in
// these tests.
TmuxOptions utf8() {
    TmuxOptions options;
    options.env.push_back({"LC_ALL", "C.UTF-8"});
    return options;
}

TEST(EditorE2E, MenuItemThreeStartsTheEditorAndLeavingItBringsTheMenuBack) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    Tmux t(kCertprep, dir.path(), utf8());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("3");
    ASSERT_TRUE(t.waitForText("Question Editor")) << t.lastScreen();
    // The subject list shows the short name padded to a fixed column before the title.
    ASSERT_TRUE(t.waitForText("net       Networks")) << t.lastScreen();

    // Into the subject and out again: one level at a time.
    t.sendKey("Enter");
    // files.lst names net, but no net.que exists yet, so the subject opens empty.
    ASSERT_TRUE(t.waitForText("No questions yet")) << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("Esc Leave the editor")) << t.lastScreen();
    t.sendKey("Escape");
    // The menu is awaited on its own row and the program must still be running: Escape from the
    // editor's subject list returns to certprep rather than ending it.
    ASSERT_TRUE(t.waitForRow(17, "6 - QUIT Program")) << t.lastScreen();
    EXPECT_FALSE(t.exited());

    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
}

TEST(EditorE2E, AQuestionTypedInTheTerminalReachesTheFiles) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    Tmux t(kEditor, dir.path(), utf8());
    ASSERT_TRUE(t.waitForText("net       Networks")) << t.lastScreen();
    t.sendKeys({"Enter", "Insert"});
    ASSERT_TRUE(t.waitForText("New question")) << t.lastScreen();
    t.type("Caf\u00e9?");  // typed as UTF-8, stored as code page 437
    t.sendKeys({"Tab", "Tab", "Tab", "End"});
    t.type("yes");
    for (int k = 0; k < 5; ++k) t.sendKey("Tab");
    t.sendKeys({"a", "F2"});
    ASSERT_TRUE(t.waitForText("Question 1 added.")) << t.lastScreen();
    // The first six bytes cover the three letters, the stored é, the question mark and the blank
    // that follows the typed text in the record.
    EXPECT_EQ(dir.read("net.que").substr(0, 6), "Caf\x82? ");
    EXPECT_EQ(dir.read("net.ans").substr(0, 6), "A) yes");
    EXPECT_EQ(dir.read("net.ans").size(), 302u);
}

TEST(EditorE2E, EndsOnSignalsWithTheTerminalRestored) {
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        Tmux t(kEditor, dir.path(), utf8());
        ASSERT_TRUE(t.waitForText("Question Editor")) << t.lastScreen();
        ASSERT_TRUE(t.signalProgram(sig));
        // 128 plus the signal number is the exit status a shell reports for a process that the
        // signal ended.
        EXPECT_EQ(t.waitForExit(), 128 + sig) << "signal " << sig;
        // screen() takes a fresh capture, so lastScreen() below shows the terminal after the
        // editor ended, where its title must no longer be drawn.
        t.screen();
        EXPECT_EQ(t.lastScreen().find("Question Editor"), std::string::npos) << "signal " << sig << "\n"
                                                                             << t.lastScreen();
    }
}

}  // namespace
