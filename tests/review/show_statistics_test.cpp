// The results screen and the score record it appends.
#include <gtest/gtest.h>

#include "review/review.h"
#include "support/harness.h"

namespace {

// A finished test of `questions` questions, `right` of them right, whose
// questions waited `seconds` in all for their answers.
void Finish(Harness& h, float right, float questions, double seconds) {
    h.run.scoreFile.open("test.sco", ScoreRecord::kLength);
    h.run.chosenFile = "algebra";
    h.run.takerName = "Ann Lee";
    // startTime is read before the clock advances below, so the wall-clock span is `seconds` plus
    // 1.5 per question; the shown and stored elapsed times must still come out as `seconds`.
    h.run.startTime = h.io.clockSeconds();
    h.run.rightCount = right;
    h.run.questionsWanted = questions;
    h.run.answeringSeconds = seconds;
    // The pauses and loading between the questions count for nothing.
    h.clock.advance(seconds + 1.5 * questions);
}

// Rows and columns are 1-based like the screen's, so column c is string index c - 1; the text runs
// on to the row's end.
std::string From(const Harness& h, int row, int column) { return h.screen.row(row).substr(column - 1); }

}  // namespace

// ShowStatistics ends by waiting for a key. With no keys scripted, that wait throws
// ScriptExhausted, and the test reads the screen as it stands at that moment.
TEST(ShowStatistics, DrawsTheBoxAndScrollsItUpOneRow) {
    Harness h;
    Finish(h, 7, 10, 65);
    EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted);
    // The line end on row 24 moved everything up a row.
    EXPECT_EQ(From(h, 7, 26), "Statistics for Ann Lee");
    // The right count fills a two-character field, so 7 is shown as " 7".
    EXPECT_EQ(From(h, 9, 27), " 7 right out of 10 answered");
    // 7 right of 10 is 70 percent, shown in a three-character field.
    EXPECT_EQ(From(h, 10, 33), "Test Score:  70%");
    EXPECT_EQ(From(h, 11, 31), "Time Elapsed:  65 sec.");
    // 65 seconds over 10 questions gives 6.5, shown to one decimal place.
    EXPECT_EQ(From(h, 12, 26), "Avg Time per Ques:  6.5 sec.");
    EXPECT_EQ(From(h, 23, 27), "Press Any Key To Continue");
    // After the scroll, row 24 is a fresh blank row.
    EXPECT_EQ(h.screen.row(24), "");
    // Rows 7 to 13 hold the box. Columns 25 and 54 carry background 4 and column 24 keeps {14, 1}.
    // Column 55 is {0, 0}, except on row 7, which the scroll brought up from the row above the
    // box.
    for (int r = 7; r <= 13; ++r) {
        EXPECT_EQ(h.screen.colorAt(r, 24), (Color{14, 1})) << "row " << r;
        EXPECT_EQ(h.screen.colorAt(r, 25).bg, 4) << "row " << r;
        EXPECT_EQ(h.screen.colorAt(r, 54).bg, 4) << "row " << r;
        EXPECT_EQ(h.screen.colorAt(r, 55), (Color{r == 7 ? 14 : 0, r == 7 ? 1 : 0})) << "row " << r;
    }
    EXPECT_EQ(h.screen.colorAt(8, 25), (Color{4, 4}));
    EXPECT_EQ(h.screen.colorAt(7, 26), (Color{15, 4}));
    // On row 14, columns 26 to 55 are {0, 0}, one row below and one column right of the box.
    // Columns 25 and 56 on either side keep {14, 1}.
    EXPECT_EQ(h.screen.colorAt(14, 25), (Color{14, 1}));
    EXPECT_EQ(h.screen.colorAt(14, 26), (Color{0, 0}));
    EXPECT_EQ(h.screen.colorAt(14, 55), (Color{0, 0}));
    EXPECT_EQ(h.screen.colorAt(14, 56), (Color{14, 1}));
    EXPECT_EQ(h.screen.colorAt(23, 27), (Color{14, 1}));
    // The row scrolled in takes {14, 1}, so it is filled with the colour in force at the time of
    // the scroll.
    EXPECT_EQ(h.screen.colorAt(24, 1), (Color{14, 1}));
}

// With the print window reaching row 25, the line end after the prompt moves the cursor down to
// row 25 without scrolling. Every line therefore sits one row lower than in the test above.
TEST(ShowStatistics, StaysWhereDrawnOnceTheWindowReachesRow25) {
    Harness h;
    h.io.setPrintWindow(1, 25);
    Finish(h, 7, 10, 65);
    EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted);
    EXPECT_EQ(From(h, 8, 26), "Statistics for Ann Lee");
    EXPECT_EQ(From(h, 13, 26), "Avg Time per Ques:  6.5 sec.");
    EXPECT_EQ(From(h, 24, 27), "Press Any Key To Continue");
    EXPECT_EQ(h.screen.colorAt(15, 26), (Color{0, 0}));
    EXPECT_EQ(h.screen.cursorRow(), 25);
}

TEST(ShowStatistics, ShowsAndStoresScoreAndTime) {
    const struct {
        float right, questions;
        double seconds;
        const char *score, *elapsed, *average;
        int storedScore, storedElapsed;
    } cases[] = {
        {10, 10, 30, "100", " 30", " 3.0", 100, 30},
        {0, 10, 30, "  0", " 30", " 3.0", 0, 30},
        // The mask rounds an exact half away from zero, the record to even.
        {5, 8, 16, " 63", " 16", " 2.0", 62, 16},
        {7, 8, 16.5, " 88", " 17", " 2.1", 88, 16},
        // Answered at once: the test took no time, never less.
        {1, 3, 0, " 33", "  0", " 0.0", 33, 0},
        {2, 5, 1.2, " 40", "  1", " 0.2", 40, 1},
        // No questions: nothing to divide by.
        {0, 0, 0, "  0", "  0", " 0.0", 0, 0},
        {5, 10, 1070, " 50", "%1070", "%107.0", 50, 1070},
        // Past the 16-bit range the record holds the nearest value it can.
        {1, 1, 40000, "100", "%40000", "%40000.0", 100, 32767},
    };
    for (const auto& c : cases) {
        Harness h;
        Finish(h, c.right, c.questions, c.seconds);
        std::string label = std::to_string(c.right) + " of " + std::to_string(c.questions);
        EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted) << label;
        // Worked cases: 5 of 8 is 62.5, shown as 63 but stored as 62. 16.5 seconds is shown as 17
        // and stored as 16. 16.5 / 8 = 2.0625 is shown as 2.1. A value too wide for its field,
        // such as 1070 in three places, is shown with a leading '%'.
        EXPECT_EQ(From(h, 10, 33), std::string("Test Score: ") + c.score + "%") << label;
        EXPECT_EQ(From(h, 11, 31), std::string("Time Elapsed: ") + c.elapsed + " sec.") << label;
        EXPECT_EQ(From(h, 12, 26), std::string("Avg Time per Ques: ") + c.average + " sec.") << label;
        // Each case uses a fresh harness, so the log holds exactly the one record that was
        // appended.
        ScoreRecord stored = ScoreRecord::decode(h.dir.read("test.sco"));
        EXPECT_EQ(stored.scorePercent, c.storedScore) << label;
        // 40000 does not fit the record's 16-bit field and is stored as 32767.
        EXPECT_EQ(stored.elapsedSeconds, c.storedElapsed) << label;
    }
}

TEST(ShowStatistics, AppendsTheRecordBytesBeforeWaiting) {
    Harness h;
    Finish(h, 5, 8, 71);
    EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted);
    // The name is padded to 20 characters and the subject to 8. The 8 bytes that follow are the
    // record's numeric fields.
    const std::string expected = std::string("03-14-2026") + "09:31:23" + "Ann Lee             " + "algebra " +
                                 std::string("\x08\x00\x05\x00\x3e\x00\x47\x00", 8);
    EXPECT_EQ(h.dir.read("test.sco"), expected);
    // Appending the record raises scoreCount from 0 to 1.
    EXPECT_EQ(h.run.scoreCount, 1);
    // The record already sits on disk when the wait throws, so it is written before the wait.
    EXPECT_EQ(From(h, 10, 33), "Test Score:  63%");
}

TEST(ShowStatistics, CutsNamesToTheirFieldsButShowsThemWhole) {
    const struct {
        std::string name, subject;
        std::string storedName, storedSubject;
        int nameRow;
        const char* shown;
    } cases[] = {
        {"", "alg", std::string(20, ' '), "alg     ", 7, "Statistics for"},
        {"Bartholomew Fitzgerald-Hawkins", "mathematics", "Bartholomew Fitzgera", "mathemat", 7,
         "Statistics for Bartholomew Fitzgerald-Hawkins"},
    };
    for (const auto& c : cases) {
        Harness h;
        Finish(h, 1, 2, 20);
        h.run.takerName = c.name;
        h.run.chosenFile = c.subject;
        EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted);
        ScoreRecord stored = ScoreRecord::decode(h.dir.read("test.sco"));
        EXPECT_EQ(stored.takerName, c.storedName);
        EXPECT_EQ(stored.subjectName, c.storedSubject);
        EXPECT_EQ(From(h, c.nameRow, 26), c.shown);
    }

    // A name that does not fit after the label starts on the next row.
    Harness h;
    Finish(h, 1, 2, 20);
    // The label starts at column 26, and "Statistics for " takes 15 columns, which leaves columns
    // 41 to 80. That is 40 columns, one short of the 41-character name.
    h.run.takerName = std::string(41, 'n');
    EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted);
    EXPECT_EQ(h.screen.row(7).substr(25), "Statistics for");
    EXPECT_EQ(h.screen.row(8), std::string(41, 'n'));
}

TEST(ShowStatistics, AppendsAfterTheLastWholeRecord) {
    Harness h;
    // The log holds 110 bytes, but scoreCount says 2 records. The new record goes at 2 × 54 = 108,
    // overwriting the 2 trailing bytes and ending the file at 162.
    h.dir.write("test.sco", std::string(110, 'z'));
    Finish(h, 1, 2, 20);
    h.run.scoreCount = 2;
    EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted);
    std::string log = h.dir.read("test.sco");
    ASSERT_EQ(log.size(), 162u);
    EXPECT_EQ(log.substr(0, 108), std::string(108, 'z'));
    EXPECT_EQ(log.substr(108, 10), "03-14-2026");
    EXPECT_EQ(h.run.scoreCount, 3);
}

TEST(ShowStatistics, ATestAcrossMidnightTookSecondsNotMinusADay) {
    Harness h;
    // Starting 10 seconds before midnight, the clock advance of 37 + 1.5 seconds crosses into the
    // next day. The stored date follows the clock, but elapsedSeconds stays at the 37 answering
    // seconds.
    h.clock.set({2026, 3, 14, 23, 59, 50, 0});
    Finish(h, 1, 1, 37);
    EXPECT_THROW(ShowStatistics(h.run), ScriptExhausted);
    EXPECT_FLOAT_EQ(h.run.elapsedSeconds, 37);
    EXPECT_EQ(ScoreRecord::decode(h.dir.read("test.sco")).testDate, "03-15-2026");
}
