// The test set-up: its prompts over the subject list, the values it leaves
// in the run, and the shuffle of the subject's record numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "history/review_history.h"
#include "setup/setup.h"
#include "support/harness.h"

namespace {

// Each question gets a two-choice answer with choice 1 right, so every question written is
// askable.
void WriteQuestions(Harness& h, const std::string& name, int count) {
    std::vector<QuestionRecord> questions;
    std::vector<AnswerRecord> answers;
    for (int k = 1; k <= count; ++k) {
        questions.push_back(makeQuestion({"Question " + std::to_string(k)}));
        answers.push_back(makeAnswer({"yes", "no"}, 1));
    }
    h.writeSubject(name, questions, answers);
}

// Record numbers 1 to count, each once, in positions 1 to count.
bool IsPermutation(const Run& run, int count) {
    // questionOrder is indexed from 1. Positions 1 to count are copied and sorted, and must then
    // read 1, 2, …, count. A count of 0 passes trivially.
    std::vector<float> seen(run.questionOrder.begin() + 1, run.questionOrder.begin() + 1 + count);
    std::sort(seen.begin(), seen.end());
    for (int k = 1; k <= count; ++k)
        if (seen[k - 1] != static_cast<float>(k)) return false;
    return true;
}

// A subject of `count` questions, every one of them askable.
void Offer(Run& run, int count) {
    // These are the two values ShuffleQuestions reads, so a shuffle can be tested without writing
    // any subject files.
    run.questionsInFile = static_cast<float>(count);
    run.askableQuestions.clear();
    for (int n = 1; n <= count; ++n) run.askableQuestions.push_back(n);
}

}  // namespace

// The script ends after the name, so PrepareTest throws at the question-count prompt.
TEST(PrepareTest, AsksNameCountAndTimeOverTheSubjectList) {
    Harness h;
    WriteQuestions(h, "alg", 50);
    h.run.chosenFile = "alg";
    h.keys.type("Ann Lee\r");
    EXPECT_THROW(PrepareTest(h.run), ScriptExhausted);
    EXPECT_EQ(h.screen.row(19), std::string(14, ' ') + "Type your first & last name: Ann Lee");
    EXPECT_EQ(h.screen.row(21), std::string(14, ' ') + "Press <RETURN> for all 50 questions");
    EXPECT_EQ(h.screen.row(20), std::string(14, ' ') + "how many questions do you want:");
    EXPECT_EQ(h.screen.colorAt(21, 15), (Color{15, 1}));
    // The prompt ends at column 45 (14 spaces plus 31 characters), and the cursor waits two
    // columns on, at column 47.
    EXPECT_EQ(h.screen.cursorRow(), 20);
    EXPECT_EQ(h.screen.cursorColumn(), 47);

    // A name and a count carry the script to the time-limit prompt, which reuses rows 20 and 21.
    Harness t;
    WriteQuestions(t, "alg", 50);
    t.run.chosenFile = "alg";
    t.keys.type("Ann Lee\r10\r");
    EXPECT_THROW(PrepareTest(t.run), ScriptExhausted);
    EXPECT_EQ(t.screen.row(21), std::string(14, ' ') + "<RETURN> = 120 second time limit per question");
    EXPECT_EQ(t.screen.row(20), std::string(14, ' ') + "How many seconds per question? (1 to 120)");
}

TEST(PrepareTest, ClearsTheScreenAndShufflesBeforeTheReviewTest) {
    Harness h;
    WriteQuestions(h, "alg", 5);
    h.run.chosenFile = "alg";
    // Nonzero results from an earlier test, which set-up must reset to 0.
    h.run.rightCount = 4;
    h.run.scorePercent = 80;
    h.clock.advance(12.5);
    h.keys.type("Ann Lee\r\r\r");
    ASSERT_EQ(PrepareTest(h.run), Step::RunReviewTest) << h.screen.dump();
    EXPECT_EQ(h.run.takerName, "Ann Lee");
    EXPECT_EQ(h.run.rightCount, 0);
    EXPECT_EQ(h.run.scorePercent, 0);
    // startTime is seconds since midnight: the harness clock's 09:30:00 start plus the 12.5
    // seconds advanced above.
    EXPECT_FLOAT_EQ(h.run.startTime, 9 * 3600 + 30 * 60 + 12.5f);
    // Apart from the message on row 12, the whole screen was cleared.
    for (int r = 1; r <= 25; ++r)
        if (r != 12) {
            EXPECT_EQ(h.screen.row(r), "") << "row " << r;
        }
    EXPECT_EQ(h.screen.row(12), std::string(23, ' ') + "Relax While I Prepare Your Test");
    EXPECT_EQ(h.screen.colorAt(12, 24), (Color{14, 1}));
    EXPECT_EQ(h.screen.colorAt(25, 80), (Color{14, 1}));
    EXPECT_TRUE(IsPermutation(h.run, 5));
    EXPECT_TRUE(h.run.questionFile.isOpen());
    EXPECT_TRUE(h.run.answerFile.isOpen());
    EXPECT_TRUE(h.run.wrongFile.isOpen());
    // A review test creates the subject's wrong-answer log when none exists.
    EXPECT_TRUE(h.dir.exists("alg.wrg"));
}

// Cases traced: a count of "" or "0" means every question, and seconds of "" or "0" means 120.
// Typed values such as 2.5 or -3 are kept as they are. Asking 10 of a 3-question subject gives 3.
// 1001 records offer 1000.
TEST(PrepareTest, TakesCountsAndLimitsAsTypedWithinTheSubject) {
    const struct {
        int records;
        int extraBytes;
        const char* count;
        const char* seconds;
        float questionsInFile, questionsWanted, secondsPerQuestion;
    } cases[] = {
        {50, 0, "", "", 50, 50, 120},
        {50, 0, "0", "0", 50, 50, 120},
        {50, 0, "10", "30", 50, 10, 30},
        {5, 0, "2.5", "2.5", 5, 2.5f, 2.5f},
        {5, 0, "-3", "-5", 5, -3, -5},
        // More than the subject holds asks only those it holds.
        {3, 0, "10", "", 3, 3, 120},
        // A partial record is never asked, nor counted.
        {2, 6, "", "", 2, 2, 120},
        {0, 0, "", "", 0, 0, 120},
        {0, 0, "5", "", 0, 0, 120},
        // Only the first 1000 questions of a larger subject fit the order.
        {1001, 0, "", "", 1000, 1000, 120},
    };
    for (const auto& c : cases) {
        Harness h;
        WriteQuestions(h, "alg", c.records);
        // Appends bytes short of a whole record to the question file.
        if (c.extraBytes) h.dir.write("alg.que", h.dir.read("alg.que") + std::string(c.extraBytes, 'x'));
        h.run.chosenFile = "alg";
        // The script types the name, the count and the seconds, each ended by Enter.
        h.keys.type(std::string("Ann\r") + c.count + "\r" + c.seconds + "\r");
        std::string label = std::to_string(c.records) + " records, count '" + c.count + "', seconds '" + c.seconds + "'";
        ASSERT_EQ(PrepareTest(h.run), Step::RunReviewTest) << label;
        EXPECT_FLOAT_EQ(h.run.questionsInFile, c.questionsInFile) << label;
        EXPECT_FLOAT_EQ(h.run.questionsWanted, c.questionsWanted) << label;
        EXPECT_FLOAT_EQ(h.run.secondsPerQuestion, c.secondsPerQuestion) << label;
        // Only the positions the subject fills, capped at 1000, must hold a permutation.
        EXPECT_TRUE(IsPermutation(h.run, std::min(c.records, 1000))) << label;
    }
}

// Answer records give right choices of 1, 0, 255 and 5 (the last out of five choices), question 5
// has no answer record, and a partial question record follows. Only questions 1 and 4 are askable,
// so questionsInFile counts askable questions rather than records.
TEST(PrepareTest, OffersOnlyQuestionsWithAnAnswerAndARightChoiceOfOneToFive) {
    Harness h;
    std::vector<QuestionRecord> questions;
    for (int k = 1; k <= 5; ++k) questions.push_back(makeQuestion({"Question " + std::to_string(k)}));
    // Question 5 has no answer record at all.
    h.writeSubject("odd", questions,
                   {makeAnswer({"a", "b"}, 1), makeAnswer({"a", "b"}, 0), makeAnswer({"a", "b"}, 255),
                    makeAnswer({"a", "b", "c", "d", "e"}, 5)});
    h.dir.write("odd.que", h.dir.read("odd.que") + "cut");
    h.run.chosenFile = "odd";
    h.keys.type("Ann\r\r\r");
    ASSERT_EQ(PrepareTest(h.run), Step::RunReviewTest) << h.screen.dump();
    EXPECT_EQ(h.run.questionsInFile, 2);
    EXPECT_EQ(h.run.questionsWanted, 2);
    std::vector<float> asked{h.run.questionOrder[1], h.run.questionOrder[2]};
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<float>{1, 4}));

    // A fresh harness with copies of the same files shows that the count prompt offers just the 2
    // askable questions.
    Harness shown;
    shown.dir.write("odd.que", h.dir.read("odd.que"));
    shown.dir.write("odd.ans", h.dir.read("odd.ans"));
    shown.run.chosenFile = "odd";
    shown.keys.type("Ann\r");
    EXPECT_THROW(PrepareTest(shown.run), ScriptExhausted);
    EXPECT_EQ(shown.screen.row(21), std::string(14, ' ') + "Press <RETURN> for all 2 questions");
}

TEST(PrepareTest, CreatesMissingFilesAndCountsTheLeftOverLog) {
    Harness h;
    // A 10-byte leftover log counts as 2 wrong-answer records.
    h.dir.write("net.wrg", std::string(10, '\x01'));
    h.run.chosenFile = "NET";
    h.keys.type("Ann\r\r\r");
    ASSERT_EQ(PrepareTest(h.run), Step::RunReviewTest);
    EXPECT_EQ(h.run.wrongCount, 2);
    // Missing question and answer files are created empty, so a test of 0 questions is prepared.
    EXPECT_EQ(h.run.questionsWanted, 0);
    // The list may name a subject in another case than its files.
    EXPECT_EQ(h.run.wrongFile.path(), "net.wrg");
    // The created files take the subject's case as chosen from the list.
    EXPECT_TRUE(h.dir.exists("NET.que"));
    EXPECT_TRUE(h.dir.exists("NET.ans"));
}

TEST(PrepareTest, AWrittenTestAsksOnlyTheCount) {
    Harness h;
    WriteQuestions(h, "alg", 4);
    h.run.chosenFile = "alg";
    // A written test asks only the count. The name, time limit and wrong-answer count of an
    // earlier test remain, and no wrong-answer log is opened or created.
    h.run.writtenMode = 1;
    h.run.takerName = "Earlier";
    h.run.secondsPerQuestion = 30;
    h.run.wrongCount = 7;
    h.keys.type("3\r");
    ASSERT_EQ(PrepareTest(h.run), Step::PrintQuestionSheets) << h.screen.dump();
    EXPECT_EQ(h.run.questionsWanted, 3);
    EXPECT_EQ(h.run.takerName, "Earlier");
    EXPECT_EQ(h.run.secondsPerQuestion, 30);
    EXPECT_EQ(h.run.wrongCount, 7);
    EXPECT_FALSE(h.run.wrongFile.isOpen());
    EXPECT_FALSE(h.dir.exists("alg.wrg"));
    EXPECT_TRUE(IsPermutation(h.run, 4));
    EXPECT_EQ(h.screen.row(12), std::string(23, ' ') + "Relax While I Prepare Your Test");
}

TEST(ShuffleQuestions, GivesEveryOrderOfASubjectEquallyOften) {
    // 24 000 shuffles of four questions, each seeded from a different time
    // of day: every one of the 24 orders should come up about 1000 times.
    Harness h;
    Offer(h.run, 4);
    std::map<std::vector<float>, int> seen;
    const int kShuffles = 24000;
    for (int k = 0; k < kShuffles; ++k) {
        // The clock is advanced so that each shuffle is seeded from a different time.
        h.clock.advance(0.01);
        ShuffleQuestions(h.run);
        ASSERT_TRUE(IsPermutation(h.run, 4));
        ++seen[{h.run.questionOrder.begin() + 1, h.run.questionOrder.begin() + 5}];
    }
    // All 4! = 24 orders must appear.
    ASSERT_EQ(seen.size(), 24u);
    double expected = kShuffles / 24.0, chiSquare = 0;
    for (const auto& [order, n] : seen) chiSquare += (n - expected) * (n - expected) / expected;
    // The 99.9th percentile of chi-square with 23 degrees of freedom.
    EXPECT_LT(chiSquare, 49.73);

    // Each record number should be equally likely in each position of a
    // larger subject, too.
    Offer(h.run, 10);
    // Each count should be near 10000 / 10 = 1000.
    int firstIsTen = 0, lastIsOne = 0;
    for (int k = 0; k < 10000; ++k) {
        h.clock.advance(0.01);
        ShuffleQuestions(h.run);
        firstIsTen += h.run.questionOrder[1] == 10;
        lastIsOne += h.run.questionOrder[10] == 1;
    }
    EXPECT_NEAR(firstIsTen, 1000, 120);
    EXPECT_NEAR(lastIsOne, 1000, 120);
}

TEST(ShuffleQuestions, RewritesOnlyTheSubjectsPositions) {
    Harness h;
    Offer(h.run, 40);
    ShuffleQuestions(h.run);
    auto before = h.run.questionOrder;
    Offer(h.run, 30);
    h.clock.advance(1);
    ShuffleQuestions(h.run);
    EXPECT_TRUE(IsPermutation(h.run, 30));
    // Positions past the current subject keep what the 40-question shuffle left.
    for (int k = 31; k <= 40; ++k) EXPECT_EQ(h.run.questionOrder[k], before[k]) << "position " << k;
    // Position 41 was never written, so it is still 0.
    EXPECT_EQ(h.run.questionOrder[41], 0);

    Offer(h.run, 1);
    ShuffleQuestions(h.run);
    EXPECT_EQ(h.run.questionOrder[1], 1);
    // With no questions, position 1 keeps the 1 left by the previous shuffle.
    Offer(h.run, 0);
    ShuffleQuestions(h.run);
    EXPECT_EQ(h.run.questionOrder[1], 1);
}

TEST(PrepareTest, PracticeTakesTheOrderFromTheHistory) {
    Harness h;
    WriteQuestions(h, "alg", 6);
    h.run.chosenFile = "alg";
    const double now = 1.8e9;
    // Each key comes from the question and answer bytes, and record n uses keys[n - 1].
    const auto keys = questionKeys(h.dir.read("alg.que"), h.dir.read("alg.ans"));
    {
        // Two days ago: 5 wrong, 2 right but slowly, 4 right at once.
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        const struct { int record; bool right; double seconds; } answers[] = {{5, false, 5}, {2, true, 15}, {4, true, 1}};
        for (const auto& a : answers) {
            GivenAnswer given;
            given.student = "Ann Lee";
            given.subject = "alg";
            given.question = keys[static_cast<size_t>(a.record - 1)];
            given.answeredAt = now - 2 * 86400;
            given.right = a.right;
            given.secondsTaken = a.seconds;
            given.secondsAllowed = 30;
            ASSERT_TRUE(store.recordAnswer(given, 0.9)) << store.problem();
        }
    }
    // The clock function always returns `now`, so "two days ago" stays fixed.
    ReviewHistory history("certprep.db", [&] { return now; }, 0.9);
    h.run.history = &history;
    h.run.practiceMode = true;
    // The name is typed in lower case and still finds the history recorded as "Ann Lee". The count
    // is 4.
    h.keys.type("ann lee\r4\r\r");
    ASSERT_EQ(PrepareTest(h.run), Step::RunReviewTest) << h.screen.dump();
    // 5 is due; 1, 3 and 6 were never answered; 2 (Good) is less stable than 4 (Easy).
    EXPECT_EQ(h.run.questionOrder[1], 5);
    // Positions 2 to 4 hold the three never-answered questions, in any order.
    std::vector<float> unseen(h.run.questionOrder.begin() + 2, h.run.questionOrder.begin() + 5);
    std::sort(unseen.begin(), unseen.end());
    EXPECT_EQ(unseen, (std::vector<float>{1, 3, 6}));
    // The order still lists all 6 questions, while questionsWanted limits the session to 4.
    EXPECT_EQ(h.run.questionOrder[5], 2);
    EXPECT_EQ(h.run.questionOrder[6], 4);
    EXPECT_EQ(h.run.questionsWanted, 4) << "the count asked for still decides";
    EXPECT_EQ(h.screen.row(12), std::string(23, ' ') + "Relax While I Prepare Your Test");
    EXPECT_EQ(history.report(), "");

    // Without practice the shuffle stands, and the keys are still read for
    // the answers to come.
    Harness t;
    WriteQuestions(t, "alg", 6);
    t.run.chosenFile = "alg";
    t.run.history = &history;
    t.keys.type("Ann Lee\r\r\r");
    ASSERT_EQ(PrepareTest(t.run), Step::RunReviewTest) << t.screen.dump();
    EXPECT_EQ(t.run.questionKeys.size(), 6u);
    EXPECT_TRUE(IsPermutation(t.run, 6));
}

TEST(PrepareTest, PracticeOffersWhatIsDueAndTodaysNewQuestions) {
    const double now = 1.8e9 + 1800;  // 08:30 UTC: the answers below lie on this day in any zone
    // Two days ago 5 was wrong and 2 and 4 right; ten minutes ago Kim saw 7
    // and 8 for the first time.
    auto history = [&](Harness& h) {
        // Seven answers across twelve questions: Ann's two days ago and today, and Kim's today.
        WriteQuestions(h, "alg", 12);
        h.run.chosenFile = "alg";
        const auto keys = questionKeys(h.dir.read("alg.que"), h.dir.read("alg.ans"));
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        const struct { const char* student; int record; bool right; double at; } answers[] = {
            {"Ann Lee", 5, false, now - 2 * 86400}, {"Ann Lee", 2, true, now - 2 * 86400},
            {"Ann Lee", 4, true, now - 2 * 86400},  {"Ann Lee", 7, true, now - 600},
            {"Ann Lee", 8, true, now - 600},        {"Kim", 7, true, now - 600},
            {"Kim", 8, true, now - 600},
        };
        for (const auto& a : answers) {
            GivenAnswer given;
            given.student = a.student;
            given.subject = "alg";
            given.question = keys[static_cast<size_t>(a.record - 1)];
            given.answeredAt = a.at;
            given.right = a.right;
            given.secondsTaken = 5;
            given.secondsAllowed = 30;
            ASSERT_TRUE(store.recordAnswer(given, 0.9)) << store.problem();
        }
    };
    // Worked: Ann has 1 due question. 7 and 8 count against today's allowance, so 10 − 2 = 8 new
    // are allowed but only 7 remain, giving 1 + 7 = 8. 5 − 2 = 3 gives 4, and 2 − 2 = 0 gives 1.
    // Kim has nothing due and no allowance left.
    const struct { const char* student; int newPerDay; const char* countLine; float session; } cases[] = {
        // 5 is due; 12 less the 5 seen leaves 7 new, of which today allows...
        {"Ann Lee", 10, "Press <RETURN> for all 8 questions", 8},  // ...8 more, and 7 are left
        {"ann lee", 5, "Press <RETURN> for all 4 questions", 4},   // ...3 more
        {"Ann Lee", 2, "Press <RETURN> for all 1 questions", 1},   // ...none
        // Nothing due for Kim and no new ones left today: the whole subject.
        {"Kim", 2, "Press <RETURN> for all 12 questions", 12},
    };
    for (const auto& c : cases) {
        Harness h;
        history(h);
        // The fourth argument is the number of new questions allowed per day.
        ReviewHistory reviewHistory("certprep.db", [&] { return now; }, 0.9, c.newPerDay);
        h.run.history = &reviewHistory;
        h.run.practiceMode = true;
        h.keys.type(std::string(c.student) + "\r");
        // The script stops after the name, at the count prompt, whose offer is checked.
        EXPECT_THROW(PrepareTest(h.run), ScriptExhausted);
        EXPECT_EQ(h.screen.row(21), std::string(14, ' ') + c.countLine) << c.student << " " << c.newPerDay;
        // Enter takes that many, in practice order: the due question first.
        h.keys.type(std::string(c.student) + "\r\r\r");
        // The subject files opened by the first call are closed before set-up runs again on the
        // same run.
        h.run.closeSubjectFiles();
        ASSERT_EQ(PrepareTest(h.run), Step::RunReviewTest) << h.screen.dump();
        EXPECT_EQ(h.run.questionsWanted, c.session) << c.student << " " << c.newPerDay;
        // Kim has no due question, so the first position is checked only for Ann.
        if (c.student[0] != 'K') EXPECT_EQ(h.run.questionOrder[1], 5) << c.newPerDay;
        EXPECT_EQ(reviewHistory.report(), "");
    }
}
