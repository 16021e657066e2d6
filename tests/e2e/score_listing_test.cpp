// Menu item 4 in a real terminal: the score log listed page by page, and
// the menu back after the last key.
#include <string>

#include <gtest/gtest.h>

#include "files/records.h"
#include "support/harness.h"
#include "support/tmux.h"

namespace {

// The binary is found through a path fixed at build time.
const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

// Worked example for record 19: 19 % 11 = 8 right, 80 percent, 60 + 19 = 79 seconds, listed on row
// 21 of the first page. Record 20 gives 9, 90 and 80 and appears on row 22 after the first key.
TEST(ScoreListingE2E, ListsTwentyRecordsOverTwoPagesAndReturnsToTheMenu) {
    TempDir dir;
    dir.write("files.lst", "net,Networks\r\n");
    std::string log;
    for (int n = 1; n <= 20; ++n) {
        ScoreRecord r;
        r.testDate = "03-14-2026";
        // Seconds below 10 get a leading zero, so record 9 has the time "09:30:09".
        r.testTime = "09:30:" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        r.takerName = "Taker " + std::to_string(n);
        r.subjectName = "net";
        r.questionCount = 10;
        r.rightCount = static_cast<std::int16_t>(n % 11);
        r.scorePercent = static_cast<std::int16_t>(n % 11 * 10);
        r.elapsedSeconds = static_cast<std::int16_t>(60 + n);
        log += r.encode();
    }
    dir.write("test.sco", log);
    Tmux t(kProgram, dir.path(), TmuxOptions{.env = {{"LC_ALL", "C.UTF-8"}}});
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();

    t.sendKey("4");
    ASSERT_TRUE(t.waitForRow(21, "03-14-2026   09:30:19   Taker 19              net          10    8   80   79"))
        << t.lastScreen();
    EXPECT_EQ(t.row(1), "   Date       Time        Test Taker          Subject     #Ans Rght Scr  Secs");
    EXPECT_EQ(t.row(3).substr(0, 32), "03-14-2026   09:30:01   Taker 1 ");
    // Row 22 stays empty until the second page, which shows that the first page stops after record
    // 19.
    EXPECT_EQ(t.row(22), "");
    EXPECT_EQ(t.row(25), std::string(34, ' ') + "Press Any Key");

    t.sendKey("x");
    ASSERT_TRUE(t.waitForRow(22, "03-14-2026   09:30:20   Taker 20              net          10    9   90   80"))
        << t.lastScreen();
    EXPECT_EQ(t.row(3).substr(0, 32), "03-14-2026   09:30:01   Taker 1 ");  // nothing cleared at the pause

    // The key after the last record leaves the listing, and the main menu is drawn again.
    t.sendKey("x");
    ASSERT_TRUE(t.waitForRow(17, "6 - QUIT Program")) << t.lastScreen();
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
}

}  // namespace
