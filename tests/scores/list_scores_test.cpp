// The score listing on the headless console: header, paging by 19 lines,
// the window it leaves behind, and the masked columns.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scores/scores.h"
#include "support/harness.h"

namespace {

ScoreRecord makeScore(int n) {
    ScoreRecord r;
    r.testDate = "01-02-2024";
    r.testTime = "10:00:" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    r.takerName = "Taker " + std::to_string(n);
    r.subjectName = "NET";
    r.questionCount = static_cast<std::int16_t>(n);
    r.rightCount = static_cast<std::int16_t>(n / 2);
    r.scorePercent = 50;
    r.elapsedSeconds = static_cast<std::int16_t>(100 + n);
    return r;
}

// The line a record of makeScore(n) lists as, up to column 76.
std::string lineOf(int n) {
    ScoreRecord r = makeScore(n);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%3d  %3d  %3d  %3d", n, n / 2, 50, 100 + n);
    return r.testDate + "   " + fixedWidth(r.testTime, 8) + "   " + fixedWidth(r.takerName, 20) + "  " +
           fixedWidth(r.subjectName, 8) + "    " + numbers;
}

void writeScores(Harness& h, const std::vector<ScoreRecord>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r.encode();
    h.dir.write("test.sco", bytes);
    ASSERT_TRUE(h.run.scoreFile.open("test.sco", ScoreRecord::kLength));
    h.run.scoreCount = static_cast<float>(records.size());
}

void writeScores(Harness& h, int count) {
    std::vector<ScoreRecord> records;
    for (int n = 1; n <= count; ++n) records.push_back(makeScore(n));
    writeScores(h, records);
}

}  // namespace

TEST(ListScores, EmptyLogShowsHeaderRuleAndPromptThenOneKeyReturns) {
    Harness h;
    writeScores(h, 0);
    h.keys.type("x");
    ASSERT_EQ(ListScores(h.run), Step::MainMenu) << h.screen.dump();
    EXPECT_EQ(h.screen.row(1),
              "   Date       Time        Test Taker          Subject     #Ans Rght Scr  Secs");
    EXPECT_EQ(h.screen.row(2), std::string(80, '\xCD'));
    EXPECT_EQ(h.screen.text(25, 35, 13), "Press Any Key");
    EXPECT_EQ(h.screen.colorAt(1, 1), (Color{15, 1}));
    EXPECT_EQ(h.screen.colorAt(25, 40), (Color{15, 1}));
    EXPECT_EQ(h.io.console.border(), 0);  // left black for the menu
    EXPECT_EQ(h.io.console.color(), (Color{0, 0}));
    for (int r = 3; r <= 24; ++r) EXPECT_EQ(h.screen.row(r), "") << "row " << r;
    // The whole screen stays the print window for the rest of the run.
    EXPECT_EQ(h.io.console.windowTop(), 1);
    EXPECT_EQ(h.io.console.windowBottom(), 25);
    EXPECT_TRUE(h.keys.exhausted());
}

// The listing waits after every 19 lines and once more at the end. Each
// case stops the listing at a wait (the script runs out there) and looks
// at the window the user reads at that moment.
TEST(ListScores, PausesAfterEveryNineteenLines) {
    const struct {
        int records;
        int keys;       // keys typed before the wait looked at
        int firstLine;  // the record listed on row 3 then
        int lastRow;    // the row of the last record listed then
    } waits[] = {
        {19, 0, 1, 21},                                   // the final wait
        {20, 0, 1, 21}, {20, 1, 1, 22},                   // before the 20th, final
        {39, 0, 1, 21}, {39, 1, 19, 22}, {39, 2, 20, 22}, // before the 20th, the 39th, final
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(std::to_string(w.records) + " records, " + std::to_string(w.keys) + " keys");
        Harness h;
        writeScores(h, w.records);
        for (int k = 0; k < w.keys; ++k) h.keys.type(" ");
        EXPECT_THROW(ListScores(h.run), ScriptExhausted);
        for (int r = 3; r <= w.lastRow; ++r)
            EXPECT_EQ(h.screen.text(r, 1, 76), lineOf(w.firstLine + r - 3)) << "row " << r << "\n" << h.screen.dump();
        for (int r = w.lastRow + 1; r <= 23; ++r) EXPECT_EQ(h.screen.row(r), "") << "row " << r;
        EXPECT_EQ(h.screen.row(1).substr(0, 7), "   Date");
        EXPECT_EQ(h.screen.text(25, 35, 13), "Press Any Key");
        EXPECT_EQ(h.screen.colorAt(3, 1), (Color{14, 1}));
    }
    const struct {
        int records, keys;
    } ends[] = {{0, 1}, {19, 1}, {20, 2}, {39, 3}};
    for (const auto& e : ends) {
        Harness h;
        writeScores(h, e.records);
        for (int k = 0; k < e.keys; ++k) h.keys.type(" ");
        EXPECT_EQ(ListScores(h.run), Step::MainMenu) << e.records << " records";
        EXPECT_TRUE(h.keys.exhausted()) << e.records << " records";
    }
}

TEST(ListScores, ExtendedKeyAtAPauseAlsoEndsTheNextWait) {
    Harness h;
    writeScores(h, 20);
    h.keys.typeExtended(key::kDown);  // 0 ends the pause, 80 the final wait
    EXPECT_EQ(ListScores(h.run), Step::MainMenu);
    EXPECT_TRUE(h.keys.exhausted());
}

TEST(ListScores, NumbersGoThroughTheMaskAndNamesKeepTheirFill) {
    Harness h;
    ScoreRecord r = makeScore(1);
    r.takerName = "Al";
    r.subjectName = "LONGNAME";
    r.questionCount = 5;
    r.rightCount = -7;
    r.scorePercent = 100;
    r.elapsedSeconds = -12;
    ScoreRecord slow = r;
    slow.elapsedSeconds = 1234;
    slow.scorePercent = -100;
    writeScores(h, {r, slow});
    h.keys.type(" ");
    ASSERT_EQ(ListScores(h.run), Step::MainMenu);
    EXPECT_EQ(h.screen.row(3),
              "01-02-2024   10:00:01   Al                    LONGNAME      5   -7  100  -12");
    EXPECT_EQ(h.screen.text(3, 47, 8), "LONGNAME");
    // Values that overflow the mask are marked and lengthen the line.
    EXPECT_EQ(h.screen.row(4),
              "01-02-2024   10:00:01   Al                    LONGNAME      5   -7  %-100  %1234");
}

TEST(ListScores, SecondListingOfTheRunDrawsTheSameScreen) {
    // After the first listing the window is rows 1-25; a second listing
    // sets up its own window again and leaves the same state behind.
    Harness h;
    writeScores(h, 2);
    h.keys.type("ab");
    ASSERT_EQ(ListScores(h.run), Step::MainMenu);
    ASSERT_EQ(ListScores(h.run), Step::MainMenu);
    EXPECT_EQ(h.screen.row(1).substr(0, 7), "   Date");
    EXPECT_EQ(h.screen.text(3, 1, 76), lineOf(1));
    EXPECT_EQ(h.screen.text(4, 1, 76), lineOf(2));
    EXPECT_EQ(h.io.console.windowBottom(), 25);
}
