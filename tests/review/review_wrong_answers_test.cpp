// The review of the logged wrong answers: what each entry shows, the
// marker of the right answer, and the log's end.
#include <gtest/gtest.h>

#include "review/review.h"
#include "review/review_fixture.h"

namespace {

// A subject of `count` questions whose right answer is always B, with the
// given log, after a test of 10 questions with a 30-second limit.
void Logged(Harness& h, int count, const std::string& log) {
    h.dir.write("alg.wrg", log);
    OpenSubject(h, "alg", std::vector<int>(static_cast<size_t>(count), 2));
    h.run.questionsWanted = 10;
}

}  // namespace

TEST(ReviewWrongAnswers, AsksEachEntryAgainWithTheLoggedAnswer) {
    Harness h;
    Logged(h, 100, std::string("\x64\x00\x01\x00\x03\x00\x00\x00", 8));
    h.keys.typeAt(1.0, "b");  // record 100: right this time
    h.keys.typeAt(3.0, "c");  // record 3: wrong
    ASSERT_EQ(ReviewWrongAnswers(h.run), Asked::Answered) << h.screen.dump();
    // The header shows the record number; the shorter one leaves a tail.
    EXPECT_EQ(h.screen.text(1, 1, 24), "question # 3  of 10 0   ");
    EXPECT_EQ(h.screen.text(1, 25, 27), "Remaining Time: 119 seconds");
    EXPECT_EQ(h.run.secondsPerQuestion, 120);
    EXPECT_EQ(h.screen.row(4), "     \xBA  Question 3" + std::string(55, ' ') + "  \xBA");
    EXPECT_EQ(h.screen.row(15), std::string(14, ' ') + "Your original answer was: @");
    EXPECT_EQ(h.screen.colorAt(15, 15), (Color{14, 1}));
    EXPECT_EQ(h.screen.text(9, 1, 19), "Right Answer->Bravo");
    EXPECT_EQ(h.screen.colorAt(9, 1), (Color{31, 1}));
    // Right and wrong answers alike change nothing of the test just taken.
    EXPECT_EQ(h.run.rightCount, 0);
    EXPECT_EQ(h.run.wrongCount, 2);
    EXPECT_FALSE(h.dir.exists("alg.wrg"));
    EXPECT_FALSE(h.run.questionFile.isOpen());
    EXPECT_FALSE(h.run.answerFile.isOpen());
    EXPECT_FALSE(h.run.wrongFile.isOpen());
    // One second for the right answer; two for the wrong one and its marker.
    EXPECT_NEAR(h.clock.monotonicSeconds(), 5.0, 0.01);
}

TEST(ReviewWrongAnswers, ShowsTheLoggedAnswerAsItsCharacter) {
    const struct {
        std::int16_t given;
        char shown;
    } cases[] = {{1, 'A'}, {5, 'E'}, {0, '@'}, {-15, '1'}, {-64, '\0'}, {26, 'Z'}};
    for (const auto& c : cases) {
        Harness h;
        WrongAnswerRecord entry;
        entry.questionNumber = 1;
        entry.givenChoice = c.given;
        Logged(h, 1, entry.encode());
        h.keys.typeAt(1.0, "\x1b");
        ASSERT_EQ(ReviewWrongAnswers(h.run), Asked::Abandoned);
        EXPECT_EQ(h.screen.text(15, 15, 27), std::string("Your original answer was: ") + c.shown) << c.given;
        // Escape leaves the log for the next completed test.
        EXPECT_TRUE(h.dir.exists("alg.wrg"));
        EXPECT_TRUE(h.run.wrongFile.isOpen());
    }
}

TEST(ReviewWrongAnswers, AnEmptyLogIsDeletedAtOnce) {
    Harness h;
    Logged(h, 3, "");
    h.io.moveCursor(5, 5);
    h.io.printText("left from the results");
    ASSERT_EQ(ReviewWrongAnswers(h.run), Asked::Answered);
    EXPECT_EQ(h.screen.row(5), "");
    EXPECT_FALSE(h.dir.exists("alg.wrg"));
    EXPECT_FALSE(h.run.questionFile.isOpen());
    EXPECT_EQ(h.clock.monotonicSeconds(), 0);
}

TEST(ReviewWrongAnswers, EntriesThatNoLongerFitThePairArePassedOver) {
    // Record 9 of a subject shortened to 3 questions since it was logged,
    // and records 1 and 2 whose right choices are now 0 and 255: none of
    // them is asked, and the review ends as a review does.
    Harness h;
    h.dir.write("alg.wrg", std::string("\x09\x00\x02\x00\x01\x00\x01\x00\x02\x00\x01\x00", 12));
    OpenSubject(h, "alg", {0, 255, 2});
    h.run.questionsWanted = 3;
    ASSERT_EQ(ReviewWrongAnswers(h.run), Asked::Answered) << h.screen.dump();
    EXPECT_EQ(h.screen.text(1, 1, 10), std::string(10, ' ')) << h.screen.dump();
    EXPECT_FALSE(h.dir.exists("alg.wrg"));
    EXPECT_FALSE(h.run.questionFile.isOpen());
    EXPECT_EQ(h.clock.monotonicSeconds(), 0);
}
