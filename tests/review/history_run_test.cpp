// A review test writing its answers to the review history: the time each
// took on the test's own clock, the key given, and the rating that follows;
// and the review of the wrong answers writing its own, marked as such.
#include <gtest/gtest.h>

#include <vector>

#include "history/review_history.h"
#include "review/review.h"
#include "review/review_fixture.h"

TEST(RunReviewTest, WritesEveryAnswerWithItsTimeAndRating) {
    Harness h;
    OpenSubject(h, "alg", {2, 3, 1, 4});
    const float order[] = {0, 2, 3, 1, 4};
    for (int q = 1; q <= 4; ++q) h.run.questionOrder[static_cast<size_t>(q)] = order[q];
    h.run.questionsWanted = 4;
    ReviewHistory history("certprep.db", [] { return 1.8e9; }, 0.9);
    h.run.history = &history;
    h.run.questionKeys = questionKeys(h.dir.read("alg.que"), h.dir.read("alg.ans"));

    h.keys.typeAt(1.0, "c");   // record 2 right after 1 s of 30: Good, never Easy
    h.keys.typeAt(3.0, "b");   // record 3, shown at 2 s after the pause: wrong
    h.keys.typeAt(32.0, "b");  // record 1, shown at 4 s: right in the last tenth, Hard
    // record 4, shown at 33 s, runs out of time; the results wait for a key
    EXPECT_THROW(RunReviewTest(h.run), ScriptExhausted);
    ASSERT_EQ(history.report(), "");

    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db", true)) << store.problem();
    std::vector<LoggedAnswer> log;
    store.forEachAnswer("", [&](const LoggedAnswer& a) { log.push_back(a); });
    const struct { int record; const char* choice; bool right; double seconds; int rating; } expected[] = {
        {2, "C", true, 1, 3}, {3, "B", false, 1, 1}, {1, "B", true, 28, 2}, {4, "", false, 30, 1},
    };
    ASSERT_EQ(log.size(), 4u);
    for (size_t i = 0; i < log.size(); ++i) {
        const auto& a = log[i].given;
        EXPECT_EQ(a.question.record, expected[i].record) << i;
        EXPECT_EQ(a.question.hash, h.run.questionKeys[static_cast<size_t>(expected[i].record - 1)].hash) << i;
        EXPECT_EQ(a.choice, expected[i].choice) << i;
        EXPECT_EQ(a.right, expected[i].right) << i;
        EXPECT_NEAR(a.secondsTaken, expected[i].seconds, 0.1) << i;
        EXPECT_EQ(a.secondsAllowed, 30) << i;
        EXPECT_EQ(log[i].rating, expected[i].rating) << i;
        EXPECT_EQ(a.student, "Ann Lee");
        EXPECT_EQ(a.subject, "alg");
        EXPECT_FALSE(a.review);
    }
}

TEST(RunReviewTest, TheReviewOfWrongAnswersIsRecordedAsSuch) {
    Harness h;
    OpenSubject(h, "alg", {2, 3});
    h.run.questionOrder[1] = 1;
    h.run.questionOrder[2] = 2;
    h.run.questionsWanted = 2;
    ReviewHistory history("certprep.db", [] { return 1.8e9; }, 0.9);
    h.run.history = &history;
    h.run.questionKeys = questionKeys(h.dir.read("alg.que"), h.dir.read("alg.ans"));
    h.keys.typeAt(1.0, "b");  // record 1 right
    h.keys.typeAt(3.0, "a");  // record 2 wrong
    h.keys.typeAt(5.0, " ");  // past the results
    h.keys.typeAt(7.0, "c");  // record 2 right in the review, 2 s after it showed
    EXPECT_EQ(RunReviewTest(h.run), Step::SubjectSelection) << h.screen.dump();
    ASSERT_EQ(history.report(), "");

    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db", true)) << store.problem();
    std::vector<LoggedAnswer> log;
    store.forEachAnswer("", [&](const LoggedAnswer& a) { log.push_back(a); });
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FALSE(log[1].given.review);
    const GivenAnswer& again = log[2].given;
    EXPECT_TRUE(again.review);
    EXPECT_EQ(again.question.record, 2);
    EXPECT_EQ(again.choice, "C");
    EXPECT_TRUE(again.right);
    EXPECT_NEAR(again.secondsTaken, 2, 0.1);
    EXPECT_EQ(again.secondsAllowed, 120);
    EXPECT_EQ(log[2].rating, 3);
    // A same-day review for the scheduler: Again, then Good minutes later.
    auto rows = store.memoryOf("ann lee", "alg");
    ASSERT_TRUE(rows && rows->size() == 2u);
    const MemoryRow& two = (*rows)[0].record == 2 ? (*rows)[0] : (*rows)[1];
    EXPECT_EQ(two.answers, 2);
    EXPECT_EQ(two.lapses, 1);
    EXPECT_DOUBLE_EQ(two.memory.stability,
                     fsrs::nextState(fsrs::firstState(fsrs::Rating::Again), 0, fsrs::Rating::Good).stability);
}
