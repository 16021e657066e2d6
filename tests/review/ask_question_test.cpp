// One timed question on the headless console: its rows, the countdown,
// the echo and the verdict, and the keys and limits that bend them.
#include <gtest/gtest.h>

#include "review/review.h"
#include "support/harness.h"

namespace {

// A question as a review test run leaves it: blue screen, record buffers
// loaded, header values set.
void Prepare(Harness& h, float seconds, int correctChoice = 2) {
    // Yellow on blue is the colour the tests later expect around the frame and on the answer line.
    // The screen is cleared in it first.
    h.io.setColor(14, 1);
    h.io.clearScreen();
    // The choices fill A to E, and correctChoice counts from 1, so the default of 2 makes B the
    // right answer.
    h.loadQuestion({"What is 2+2?", "Think hard.", ""}, {"3", "4", "5", "6", "7"}, correctChoice);
    h.run.shownNumber = 3;
    h.run.questionsWanted = 20;
    h.run.secondsPerQuestion = seconds;
}

// The countdown begins at column 25 of row 1. Its 27 columns hold exactly "Remaining Time: NNN
// seconds".
std::string Countdown(const Harness& h) { return h.screen.text(1, 25, 27); }

}  // namespace

// The key arrives at 2 s of a 30 s limit, so the countdown shows 28. The one-second pause after
// the verdict brings the clock to 3.0.
TEST(AskQuestion, DrawsTheQuestionEchoesAndJudges) {
    Harness h;
    Prepare(h, 30);
    h.keys.typeAt(2.0, "b");
    ASSERT_EQ(AskQuestion(h.run), Asked::Answered) << h.screen.dump();

    EXPECT_EQ(h.screen.text(1, 1, 24), "question # 3  of 20     ");
    EXPECT_EQ(Countdown(h), "Remaining Time:  28 seconds");
    // A rule of 69 columns between two corners makes the frame 71 columns wide, from column 6 to
    // column 76.
    const std::string rule(69, '\xCD');
    EXPECT_EQ(h.screen.text(3, 6, 71), "\xC9" + rule + "\xBB");
    EXPECT_EQ(h.screen.text(4, 6, 71), "\xBA  " + fixedWidth("What is 2+2?", 65) + "  \xBA");
    EXPECT_EQ(h.screen.text(5, 6, 71), "\xBA  " + fixedWidth("Think hard.", 65) + "  \xBA");
    EXPECT_EQ(h.screen.text(6, 6, 71), "\xBA  " + std::string(65, ' ') + "  \xBA");
    EXPECT_EQ(h.screen.text(7, 6, 71), "\xC8" + rule + "\xBC");
    // The five choices take rows 8 to 12 from column 15, each padded to 60 columns.
    EXPECT_EQ(h.screen.text(8, 15, 60), fixedWidth("3", 60));
    EXPECT_EQ(h.screen.text(12, 15, 60), fixedWidth("7", 60));
    EXPECT_EQ(h.screen.row(13), "");
    // The answer line starts at column 15. The echoed letter at column 23 and the verdict from
    // column 25 are drawn in colour 15 on 1, while "answer:" keeps the screen's 14 on 1.
    EXPECT_EQ(h.screen.row(14), std::string(14, ' ') + "answer: B is Right");
    EXPECT_EQ(h.screen.colorAt(3, 6), (Color{14, 1}));
    EXPECT_EQ(h.screen.colorAt(14, 15), (Color{14, 1}));
    EXPECT_EQ(h.screen.colorAt(14, 23), (Color{15, 1}));
    EXPECT_EQ(h.screen.colorAt(14, 25), (Color{15, 1}));
    EXPECT_EQ(h.run.givenChoice, 2);
    // A right answer sounds no tone.
    EXPECT_TRUE(h.keys.tones.empty());
    // The verdict stays a second.
    EXPECT_NEAR(h.clock.monotonicSeconds(), 3.0, 0.01);
}

TEST(AskQuestion, BlanksRowsTwoToFourteenButNotTheirLastColumn) {
    Harness h;
    Prepare(h, 30);
    // Rows 1, 2, 13, 14 and 15 are first filled with x, so the checks below show exactly which
    // cells the question overwrote.
    for (int r : {1, 2, 13, 14, 15}) {
        h.io.moveCursor(r, 1);
        h.io.printText(std::string(80, 'x'));
    }
    h.keys.type("a");
    AskQuestion(h.run);
    // The header (24 columns) and the countdown (27 columns) end at column 51, so row 1 keeps its
    // x from column 52 on.
    EXPECT_EQ(h.screen.text(1, 52, 29), std::string(29, 'x'));
    // Blanking stops at column 79, so column 80 of rows 2 to 14 keeps what it held.
    EXPECT_EQ(h.screen.text(2, 1, 80), std::string(79, ' ') + "x");
    EXPECT_EQ(h.screen.text(13, 1, 80), std::string(79, ' ') + "x");
    EXPECT_EQ(h.screen.text(14, 80, 1), "x");
    // Row 15 lies below the area, so it is never touched.
    EXPECT_EQ(h.screen.row(15), std::string(80, 'x'));
}

// The stored choice is the echoed character's code minus 64. B is 66 - 64 = 2 and "1" is 49 - 64 =
// -15. An extended key echoes its leading NUL, which gives -64. A timeout echoes "@", which gives
// 0. Lower case is echoed and judged as upper case.
TEST(AskQuestion, TakesAnyKeyAsTheAnswer) {
    const struct {
        std::string keys;  // empty: the time runs out
        std::string echo;
        float givenChoice;
        const char* verdict;
    } cases[] = {
        {"b", "B", 2, "is Right"},
        {"B", "B", 2, "is Right"},
        {"a", "A", 1, "is Wrong"},
        {"e", "E", 5, "is Wrong"},
        {"1", "1", -15, "is Wrong"},
        {key::extended(key::kDown), std::string("\0P", 2), -64, "is Wrong"},
        {"", "@", 0, "is Wrong"},
    };
    for (const auto& c : cases) {
        Harness h;
        Prepare(h, 5);
        if (!c.keys.empty()) h.keys.typeAt(1.0, c.keys);
        ASSERT_EQ(AskQuestion(h.run), Asked::Answered) << "keys " << c.keys;
        EXPECT_EQ(h.screen.text(14, 23, c.echo.size()), c.echo) << "keys " << c.keys;
        EXPECT_EQ(h.screen.text(14, 25, 8), c.verdict) << "keys " << c.keys << "\n" << h.screen.dump();
        EXPECT_EQ(h.run.givenChoice, c.givenChoice) << "keys " << c.keys;
        using Tones = std::vector<std::pair<int, int>>;
        // Every wrong verdict, a timeout included, sounds the tone (999, 1) once; a right one
        // sounds none.
        Tones expected = std::string(c.verdict) == "is Wrong" ? Tones{{999, 1}} : Tones{};
        EXPECT_EQ(h.keys.tones, expected) << "keys " << c.keys;
    }
}

// The 9 is a marker value. Escape must leave it as it was, draw nothing after "answer:", and skip
// the second of pause, so the clock stays at 1.0.
TEST(AskQuestion, EscapeAbandonsWithoutEchoVerdictOrPause) {
    Harness h;
    Prepare(h, 30);
    h.run.givenChoice = 9;
    h.keys.typeAt(1.0, "\x1b");
    ASSERT_EQ(AskQuestion(h.run), Asked::Abandoned);
    EXPECT_EQ(h.screen.row(14), std::string(14, ' ') + "answer:");
    EXPECT_EQ(h.run.givenChoice, 9);
    EXPECT_NEAR(h.clock.monotonicSeconds(), 1.0, 0.01);
    EXPECT_TRUE(h.keys.tones.empty());
}

// When the 10 s run out unanswered, the echo is "@" and the countdown ends at 0. The pause then
// brings the clock to 11.
TEST(AskQuestion, CountsDownOnceASecondWithoutSpinning) {
    Harness h;
    Prepare(h, 10);
    ASSERT_EQ(AskQuestion(h.run), Asked::Answered);
    EXPECT_EQ(h.screen.text(14, 23, 10), "@ is Wrong");
    EXPECT_EQ(Countdown(h), "Remaining Time:   0 seconds");
    // Ten seconds of countdown and one of pause.
    EXPECT_NEAR(h.clock.monotonicSeconds(), 11.0, 0.1);
    // One wait per shown value, not one per clock tick.
    EXPECT_LE(h.keys.presents, 13);
    // Ten shown values need at least ten waits. The upper bound of 13 catches a loop that polls
    // the clock without waiting.
    EXPECT_GE(h.keys.presents, 10);

    // Nor with a limit too large for the countdown to show half seconds.
    Harness big;
    // At 1e17 a float cannot hold half seconds, so the countdown cannot step by them. It must
    // still wait about once per second: the key at 3 s allows at most six waits.
    Prepare(big, 1e17f);
    big.keys.typeAt(3.0, "a");
    ASSERT_EQ(AskQuestion(big.run), Asked::Answered);
    EXPECT_LE(big.keys.presents, 6);
}

// A limit of -5 times out at once, so only the pause passes (1.0). A limit of 2.5 shows 3 at the
// start and 0 at its timeout at 3.5. A limit of 1000 does not fit the three digits and shows as
// "%1000".
TEST(AskQuestion, UsesOddLimitsAsGiven) {
    const struct {
        float seconds;
        double answerAt;  // < 0: no key
        const char* countdown;
        double endsAt;
    } cases[] = {
        // A limit of 0 or less times out at once and leaves row 1 alone.
        {-5, -1, "earlier countdown text", 1.0},
        {2.5f, -1, "Remaining Time:   0 seconds", 3.5},
        {2.5f, 0, "Remaining Time:   3 seconds", 1.0},
        {1000, 0, "Remaining Time: %1000 seconds", 1.0},
        // The overflow form is two columns wider; its tail stays behind.
        {1000, 2.0, "Remaining Time: 998 secondsds", 3.0},
    };
    for (const auto& c : cases) {
        Harness h;
        Prepare(h, c.seconds);
        h.io.moveCursor(1, 25);
        // Text written over row 1 from column 25 shows what each case's countdown overwrites and
        // what it leaves behind.
        h.io.printText("earlier countdown text");
        if (c.answerAt >= 0) h.keys.typeAt(c.answerAt, "c");
        ASSERT_EQ(AskQuestion(h.run), Asked::Answered);
        // The substring from index 24 is row 1 from column 25 onward.
        EXPECT_EQ(h.screen.row(1).substr(24), c.countdown) << c.seconds;
        // The key "c" is echoed as "C". A timeout is echoed as "@".
        EXPECT_EQ(h.screen.text(14, 23, 1), c.answerAt >= 0 ? "C" : "@") << c.seconds;
        EXPECT_NEAR(h.clock.monotonicSeconds(), c.endsAt, 0.1) << c.seconds;
    }
}

// The clock starts five seconds before midnight. A key at 20 s must leave 10 seconds showing, so
// the count goes on across midnight instead of jumping.
TEST(AskQuestion, AQuestionOnScreenAtMidnightStillTimesOut) {
    Harness h;
    h.clock.set({2026, 3, 14, 23, 59, 55, 0});
    Prepare(h, 30);
    h.keys.typeAt(20.0, "d");
    ASSERT_EQ(AskQuestion(h.run), Asked::Answered);
    // Fifteen seconds past midnight, the count goes on from where it was.
    EXPECT_EQ(Countdown(h), "Remaining Time:  10 seconds");

    Harness t;
    t.clock.set({2026, 3, 14, 23, 59, 55, 0});
    Prepare(t, 30);
    ASSERT_EQ(AskQuestion(t.run), Asked::Answered);
    EXPECT_EQ(t.screen.text(14, 23, 1), "@");
    // Without a key, the full 30 s and the one-second pause pass: 31 seconds.
    EXPECT_NEAR(t.clock.monotonicSeconds(), 31.0, 0.1);
}

TEST(AskQuestion, AKeyAlreadyWaitingIsTheAnswer) {
    Harness h;
    Prepare(h, 30);
    // A key waiting before the call is read at once. The countdown still shows the whole 30, and
    // "C" is judged wrong because B is right.
    h.io.keyboard.push("c");
    ASSERT_EQ(AskQuestion(h.run), Asked::Answered);
    EXPECT_EQ(Countdown(h), "Remaining Time:  30 seconds");
    EXPECT_EQ(h.screen.text(14, 23, 10), "C is Wrong");
}
