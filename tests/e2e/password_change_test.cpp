// Menu item 5 in a real terminal: a fresh installation sets a password, a
// second change in the run asks for it, and a fresh start reads it back
// from the editor's program file, whose other bytes stay as they were.
#include <string>

#include <gtest/gtest.h>

#include "files/scramble.h"
#include "support/harness.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

std::string editorBytes() {
    std::string out;
    for (int i = 0; i < 700; ++i) out += static_cast<char>(i * 13 + 1);
    out.replace(514, 8, std::string(8, '\0'));  // never written
    return out;
}

// The dialogue is gone and the menu drawn again.
bool backAtTheMenu(Tmux& t) {
    return t.waitFor([](const std::string& s) {
        return s.find("password:") == std::string::npos && s.find("6 - QUIT Program") != std::string::npos;
    });
}

TEST(PasswordChangeE2E, SetsChecksAndKeepsThePasswordAcrossRuns) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    dir.write("ADD.EXE", editorBytes());
    {
        Tmux t(kProgram, dir.path(), TmuxOptions{.env = {{"LC_ALL", "C.UTF-8"}}});
        ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
        t.sendKey("5");
        // No password is set yet: the new one is asked for at once.
        ASSERT_TRUE(t.waitForText("Enter new password:")) << t.lastScreen();
        t.type("abc");
        t.sendKey("Enter");
        ASSERT_TRUE(backAtTheMenu(t)) << t.lastScreen();

        t.sendKey("5");
        ASSERT_TRUE(t.waitForText("Enter old password:")) << t.lastScreen();
        t.type("abC");
        ASSERT_TRUE(t.waitForText("Enter new password:")) << t.lastScreen();
        EXPECT_NE(t.row(11).find("Enter old password:  ***"), std::string::npos) << t.lastScreen();
        t.type("Next1");
        t.sendKey("Enter");
        ASSERT_TRUE(backAtTheMenu(t)) << t.lastScreen();
        t.sendKey("6");
        ASSERT_EQ(t.waitForExit(), 0) << t.lastScreen();
    }
    std::string want = editorBytes().replace(514, 8, ScramblePassword("NEXT1   "));
    EXPECT_EQ(dir.read("ADD.EXE"), want);
    {
        Tmux t(kProgram, dir.path(), TmuxOptions{.env = {{"LC_ALL", "C.UTF-8"}}});
        ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
        t.sendKey("5");
        ASSERT_TRUE(t.waitForText("Enter old password:")) << t.lastScreen();
        t.type("next1");
        ASSERT_TRUE(t.waitForText("Enter new password:")) << t.lastScreen();
        t.type("z");
        t.sendKey("Enter");
        ASSERT_TRUE(backAtTheMenu(t)) << t.lastScreen();
        t.sendKey("6");
        ASSERT_EQ(t.waitForExit(), 0) << t.lastScreen();
    }
    want.replace(514, 8, ScramblePassword("Z       "));
    EXPECT_EQ(dir.read("ADD.EXE"), want);
}

}  // namespace
