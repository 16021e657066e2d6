// A review test's run: questions in the shuffled order, right answers
// counted, wrong ones logged at once, and what Escape leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "review/review.h"
#include "review/review_fixture.h"

namespace {

// Records 2, 3 and 1 of a subject whose right answers are B, C and A.
void ThreeQuestions(Harness& h) {
    OpenSubject(h, "alg", {2, 3, 1});
    h.run.questionOrder[1] = 2;
    h.run.questionOrder[2] = 3;
    h.run.questionOrder[3] = 1;
    h.run.questionsWanted = 3;
}

}  // namespace

TEST(RunReviewTest, CountsRightAnswersAndLogsWrongOnes) {
    Harness h;
    ThreeQuestions(h);
    h.keys.typeAt(1.0, "c");  // record 2: right
    h.keys.typeAt(3.0, "b");  // record 3: wrong
    // record 1 times out after 30 seconds; then the results wait for a key
    EXPECT_THROW(RunReviewTest(h.run), ScriptExhausted);
    EXPECT_EQ(h.run.rightCount, 1);
    EXPECT_EQ(h.run.wrongCount, 2);
    EXPECT_EQ(h.dir.read("alg.wrg"), std::string("\x03\x00\x02\x00\x01\x00\x00\x00", 8));
    EXPECT_NEAR(h.clock.monotonicSeconds(), 35.0, 0.1);
    // The results screen has written its record before waiting.
    EXPECT_EQ(h.dir.read("test.sco").size(), 54u);
}

TEST(RunReviewTest, AWholeTestEndsAtTheSubjectListWithTheLogDeleted) {
    Harness h;
    ThreeQuestions(h);
    h.keys.typeAt(1.0, "c");
    h.keys.typeAt(3.0, "b");
    h.keys.typeAt(36.0, " ");  // leaves the results
    h.keys.typeAt(37.0, "a");  // review of record 3: right
    h.keys.typeAt(39.0, "d");  // review of record 1: wrong again
    ASSERT_EQ(RunReviewTest(h.run), Step::SubjectSelection) << h.screen.dump();
    EXPECT_EQ(h.run.rightCount, 1);
    EXPECT_FALSE(h.dir.exists("alg.wrg"));
    EXPECT_FALSE(h.run.questionFile.isOpen());
    EXPECT_FALSE(h.run.wrongFile.isOpen());
    EXPECT_EQ(h.dir.read("test.sco").size(), 54u);
    EXPECT_EQ(h.screen.row(1), "question # 1  of 3      Remaining Time: 119 seconds");
    EXPECT_EQ(h.screen.row(15), std::string(14, ' ') + "Your original answer was: @");
    EXPECT_EQ(h.screen.text(14, 23, 10), "D is Wrong");
    EXPECT_EQ(h.screen.text(9, 1, 29), "Right Answer->" + fixedWidth("Bravo", 15));
    EXPECT_EQ(h.screen.colorAt(9, 1), (Color{31, 1}));
    EXPECT_EQ(h.screen.colorAt(9, 14), (Color{31, 1}));
    EXPECT_NEAR(h.clock.monotonicSeconds(), 41.0, 0.1);
}

TEST(RunReviewTest, EscapeDuringTheTestKeepsTheLogAndWritesNoScore) {
    Harness h;
    ThreeQuestions(h);
    h.keys.typeAt(1.0, "a");
    h.keys.typeAt(3.0, "\x1b");
    ASSERT_EQ(RunReviewTest(h.run), Step::MainMenu);
    EXPECT_EQ(h.dir.read("alg.wrg"), std::string("\x02\x00\x01\x00", 4));
    EXPECT_EQ(h.dir.read("test.sco"), "");
    EXPECT_EQ(h.run.scoreCount, 0);
    // The files stay open until the next subject selection closes them.
    EXPECT_TRUE(h.run.questionFile.isOpen());
    EXPECT_TRUE(h.run.wrongFile.isOpen());
}

TEST(RunReviewTest, EscapeDuringTheReviewKeepsTheLogAndTheScore) {
    Harness h;
    ThreeQuestions(h);
    h.keys.typeAt(1.0, "a");
    h.keys.typeAt(3.0, "c");
    h.keys.typeAt(5.0, "b");
    h.keys.typeAt(7.0, " ");
    h.keys.typeAt(8.0, "\x1b");
    ASSERT_EQ(RunReviewTest(h.run), Step::MainMenu);
    EXPECT_EQ(h.dir.read("alg.wrg"), std::string("\x02\x00\x01\x00\x03\x00\x03\x00", 8));
    EXPECT_EQ(h.dir.read("test.sco").size(), 54u);
    EXPECT_EQ(h.run.scoreCount, 1);
}

TEST(RunReviewTest, LeftOverEntriesAreAskedFirst) {
    Harness h;
    h.dir.write("alg.wrg", std::string("\x02\x00\x05\x00", 4));
    OpenSubject(h, "alg", {1, 1});
    ASSERT_EQ(h.run.wrongCount, 1);
    h.run.questionOrder[1] = 1;
    h.run.questionOrder[2] = 2;
    h.run.questionsWanted = 2;
    h.keys.typeAt(1.0, "b");  // record 1: wrong, logged after the left-over entry
    h.keys.typeAt(3.0, "a");
    h.keys.typeAt(5.0, " ");
    h.keys.typeAt(6.0, "\x1b");
    ASSERT_EQ(RunReviewTest(h.run), Step::MainMenu);
    EXPECT_EQ(h.dir.read("alg.wrg"), std::string("\x02\x00\x05\x00\x01\x00\x02\x00", 8));
    EXPECT_EQ(h.screen.row(1), "question # 2  of 2      Remaining Time: 119 seconds");
    EXPECT_EQ(h.screen.row(15), std::string(14, ' ') + "Your original answer was: E");
}

TEST(RunReviewTest, AKeyTypedDuringThePauseOnlyEndsIt) {
    Harness h;
    OpenSubject(h, "alg", {1, 1});
    h.run.questionOrder[1] = 1;
    h.run.questionOrder[2] = 2;
    h.run.questionsWanted = 2;
    h.keys.typeAt(1.0, "a");
    h.keys.typeAt(1.5, "b");  // during the second after "is Right"
    EXPECT_THROW(RunReviewTest(h.run), ScriptExhausted);
    // The second question came up at once and ran out unanswered.
    EXPECT_EQ(h.dir.read("alg.wrg"), std::string("\x02\x00\x00\x00", 4));
    EXPECT_NEAR(h.clock.monotonicSeconds(), 32.5, 0.01);
}

TEST(RunReviewTest, EscapeDuringTheVerdictsPauseLeavesOnceTheAnswerCounts) {
    // In the test: record 2 answered wrong, Escape 300 ms into its pause.
    Harness h;
    ThreeQuestions(h);
    h.keys.typeAt(1.0, "a");
    h.keys.typeAt(1.3, "\x1b");
    ASSERT_EQ(RunReviewTest(h.run), Step::MainMenu) << h.screen.dump();
    EXPECT_EQ(h.screen.text(14, 23, 10), "A is Wrong");
    EXPECT_EQ(h.dir.read("alg.wrg"), std::string("\x02\x00\x01\x00", 4));
    EXPECT_EQ(h.dir.read("test.sco"), "");
    EXPECT_NEAR(h.clock.monotonicSeconds(), 1.3, 0.01);

    // In the review of the wrong answers: during the verdict's pause, and
    // during the pause that points at the right answer.
    for (double at : {9.2, 10.5}) {
        Harness r;
        ThreeQuestions(r);
        r.keys.typeAt(1.0, "a");
        r.keys.typeAt(3.0, "c");
        r.keys.typeAt(5.0, "b");
        r.keys.typeAt(7.0, " ");
        r.keys.typeAt(9.0, "d");  // record 2 asked again, wrong again
        r.keys.typeAt(at, "\x1b");
        ASSERT_EQ(RunReviewTest(r.run), Step::MainMenu) << at << "\n" << r.screen.dump();
        EXPECT_NEAR(r.clock.monotonicSeconds(), at, 0.01);
        EXPECT_EQ(r.dir.read("test.sco").size(), 54u);
        EXPECT_TRUE(r.dir.exists("alg.wrg")) << at;
    }
}

TEST(RunReviewTest, AsksOnlyWholePositionsOfTheCount) {
    const struct {
        float questionsWanted;
        int asked;
    } cases[] = {{2.5f, 2}, {0, 0}, {-3, 0}, {3, 3}};
    for (const auto& c : cases) {
        Harness h;
        ThreeQuestions(h);
        h.run.questionsWanted = c.questionsWanted;
        // Every question is answered right one second after it appears.
        for (int q = 0; q < c.asked; ++q) h.keys.typeAt(1.0 + 2 * q, q == 0 ? "c" : q == 1 ? "a" : "b");
        EXPECT_THROW(RunReviewTest(h.run), ScriptExhausted) << c.questionsWanted;
        EXPECT_EQ(h.run.rightCount, c.asked) << c.questionsWanted;
        EXPECT_NEAR(h.clock.monotonicSeconds(), 2.0 * c.asked, 0.01) << c.questionsWanted;
    }
}

TEST(RunReviewTest, AKeyThatEndsTheVerdictsPauseAnswersNothing) {
    Harness h;
    ThreeQuestions(h);
    // Each answer followed by Enter out of habit, 200 ms later.
    h.keys.typeAt(1.0, "c");
    h.keys.typeAt(1.2, "\r");
    h.keys.typeAt(3.0, "a");
    h.keys.typeAt(3.2, "\r");
    h.keys.typeAt(5.0, "b");
    h.keys.typeAt(5.2, "\r");
    EXPECT_THROW(RunReviewTest(h.run), ScriptExhausted) << h.screen.dump();
    EXPECT_EQ(h.run.rightCount, 3);
    EXPECT_EQ(h.run.wrongCount, 0);
    // The second and third questions came up when the Enter cut the pause
    // short, and waited from then on: 1.0 + 1.8 + 1.8 seconds.
    ScoreRecord stored = ScoreRecord::decode(h.dir.read("test.sco"));
    EXPECT_EQ(stored.elapsedSeconds, 5);
    // The results wait for a key pressed while they are shown.
    EXPECT_EQ(h.screen.text(23, 27, 25), "Press Any Key To Continue") << h.screen.dump();
}

TEST(RunReviewTest, TimeElapsedIsTheTimeTheQuestionsWaited) {
    const struct {
        std::vector<double> answerAt;
        int elapsed;
    } cases[] = {
        // Answered at once: a fraction of a second, never less than nothing.
        {{0.1, 1.2, 2.3}, 0},
        {{2.0, 5.0, 20.0}, 18},
        // The third runs out after its 30 seconds.
        {{0.5, 1.6}, 31},
    };
    for (const auto& c : cases) {
        Harness h;
        ThreeQuestions(h);
        for (double at : c.answerAt) h.keys.typeAt(at, "a");
        EXPECT_THROW(RunReviewTest(h.run), ScriptExhausted);
        ScoreRecord stored = ScoreRecord::decode(h.dir.read("test.sco"));
        EXPECT_EQ(stored.elapsedSeconds, c.elapsed) << c.answerAt.size() << " keys, first at " << c.answerAt[0];
    }
}
