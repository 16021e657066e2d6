// A long question on the question screen: its frame grows with its text,
// each choice takes its rows, the answer line follows two rows below, and
// nothing of it stays when the next question is drawn.
#include <gtest/gtest.h>

#include "files/subject_pair.h"
#include "review/review.h"
#include "review/review_fixture.h"
#include "setup/setup.h"

namespace {

// The frame's rule is this byte 69 times, the width between its two corners.
const std::string kRule(69, '\xCD');
// 130 characters: three rows of a choice.
const std::string kLongChoice =
    "a sentence long enough to need three rows of the screen, since each row holds fifty-seven characters "
    "after the letter and its blank";

// A question of five text lines and three choices, where the middle choice, kLongChoice, wraps
// onto three rows.
LongQuestion FiveLines() {
    return {{"Line one", "Line two", "Line three", "Line four", "Line five"}, {"short", kLongChoice, "c"}};
}

// Only the header values are set here; LoadLong supplies the question itself.
void Prepare(Harness& h) {
    h.io.setColor(14, 1);
    h.io.clearScreen();
    h.run.shownNumber = 1;
    h.run.questionsWanted = 2;
    h.run.secondsPerQuestion = 30;
}

// recordsOf turns the long question into its fixed-size records. The run holds both records and
// the whole text, which AskQuestion then draws from.
void LoadLong(Harness& h, const LongQuestion& whole, int right) {
    BankQuestion b = recordsOf(whole, right);
    h.run.questionRecord = b.question;
    h.run.answerRecord = b.answer;
    h.run.longQuestion = whole;
}

// Rows 2 to 25 are compared and row 1, the header and countdown, is left out.
std::vector<std::string> Rows(const Harness& h) {
    std::vector<std::string> rows;
    for (int r = 2; r <= 25; ++r) rows.push_back(h.screen.row(r));
    return rows;
}

}  // namespace

// The five lines fill rows 4 to 8, so the frame's bottom moves to row 9. Choice B takes rows 11 to
// 13, with its continuation rows indented to column 18, past "B) ". Choice C comes on row 14, row
// 15 is blank, and the answer line is on row 16.
TEST(LongQuestion, TheFrameHoldsItsLinesAndEachChoiceItsRows) {
    Harness h;
    Prepare(h);
    LoadLong(h, FiveLines(), 2);
    h.keys.typeAt(2.0, "b");
    ASSERT_EQ(AskQuestion(h.run), Asked::Answered) << h.screen.dump();
    EXPECT_EQ(h.screen.text(3, 6, 71), "\xC9" + kRule + "\xBB");
    EXPECT_EQ(h.screen.text(4, 6, 71), "\xBA  " + fixedWidth("Line one", 65) + "  \xBA");
    EXPECT_EQ(h.screen.text(8, 6, 71), "\xBA  " + fixedWidth("Line five", 65) + "  \xBA");
    EXPECT_EQ(h.screen.text(9, 6, 71), "\xC8" + kRule + "\xBC");
    // choiceLines splits the 130-character choice into three rows of at most 57 characters, as the
    // comment on kLongChoice states.
    auto rows = choiceLines(kLongChoice);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(h.screen.row(10), std::string(14, ' ') + "A) short");
    EXPECT_EQ(h.screen.row(11), std::string(14, ' ') + "B) " + rows[0]);
    EXPECT_EQ(h.screen.row(12), std::string(17, ' ') + rows[1]);
    EXPECT_EQ(h.screen.row(13), std::string(17, ' ') + rows[2]);
    EXPECT_EQ(h.screen.row(14), std::string(14, ' ') + "C) c");
    EXPECT_EQ(h.screen.row(15), "");
    EXPECT_EQ(h.screen.row(16), std::string(14, ' ') + "answer: B is Right");
    EXPECT_EQ(h.screen.colorAt(16, 23), (Color{15, 1}));
    // The continuation rows keep the screen's colour, 14 on 1.
    EXPECT_EQ(h.screen.colorAt(12, 18), (Color{14, 1}));
}

// Eight lines put the frame's bottom on row 12. Each 200-character choice needs four rows of 57,
// so the choices fill rows 13 to 20, row 21 is blank and the answer line is on row 22.
TEST(LongQuestion, TheLongestFitsAboveRow24) {
    // Eight lines of text and eight rows of choices: the answer line on
    // row 22, the review's line under it on row 23.
    LongQuestion longest{std::vector<std::string>(8, "t"), {std::string(200, 'x'), std::string(200, 'y')}};
    // longLimitProblems returning nothing confirms that this question is within the allowed
    // limits.
    ASSERT_TRUE(longLimitProblems(longest).empty());
    Harness h;
    // The log holds one entry with 1 in both fields, so record 1 is reviewed with A shown as the
    // original answer.
    h.dir.write("alg.wrg", WrongAnswerRecord{1, 1}.encode());
    OpenSubject(h, "alg", {2});
    LoadLong(h, longest, 2);
    BankQuestion b = recordsOf(longest, 2);
    // writeSubject replaces the subject that OpenSubject wrote with the long question's records.
    // longEntries ties record 1 to its whole text through the hash of both encoded records.
    h.writeSubject("alg", {b.question}, {b.answer});
    h.run.longEntries = {{1, recordPairHash(b.question.encode(), b.answer.encode()), longest}};
    h.run.questionsWanted = 1;
    h.keys.typeAt(1.0, "a");
    ASSERT_EQ(ReviewWrongAnswers(h.run), Asked::Answered) << h.screen.dump();
    EXPECT_EQ(h.screen.row(22), std::string(14, ' ') + "answer: A is Wrong");
    EXPECT_EQ(h.screen.row(23), std::string(14, ' ') + "Your original answer was: A");
    // Choice A takes rows 13 to 16, so the marker pointing at the right answer sits on row 17, the
    // first row of choice B.
    EXPECT_EQ(h.screen.text(17, 1, 17), "Right Answer->B) ");   // the first row of choice B
    EXPECT_EQ(h.screen.row(24), "");
}

// One harness shows the long question before the short one; the other shows only the short one.
// Rows 2 to 25 must match afterwards, so the long question's extra rows must all have been
// cleared.
TEST(LongQuestion, TheNextQuestionLeavesNothingOfIt) {
    Harness after, alone;
    for (Harness* h : {&after, &alone}) Prepare(*h);
    LoadLong(after, FiveLines(), 2);
    after.keys.typeAt(1.0, "a");
    // The second key answers the short question that comes after the first question's pause.
    after.keys.typeAt(3.0, "a");
    ASSERT_EQ(AskQuestion(after.run), Asked::Answered);
    alone.keys.typeAt(1.0, "a");
    for (Harness* h : {&after, &alone}) {
        h->loadQuestion({"What is 2+2?"}, {"3", "4"}, 2);
        // Resetting longQuestion makes AskQuestion draw the short question from its records alone.
        h->run.longQuestion.reset();
        ASSERT_EQ(AskQuestion(h->run), Asked::Answered) << h->screen.dump();
    }
    EXPECT_EQ(Rows(after), Rows(alone)) << after.screen.dump();
    EXPECT_EQ(after.screen.row(14), std::string(14, ' ') + "answer: A is Wrong");
}

// LoadQuestion takes the whole text only when an entry's hash matches the pair of records just
// read. Entry 2 carries hash + 1, so question 2 is drawn from its record, whose third line holds
// "Line three...".
TEST(LongQuestion, ItsWholeTextIsUsedOnlyWhileItsRecordsAreUnchanged) {
    Harness h;
    OpenSubject(h, "alg", {2, 2});
    BankQuestion b = recordsOf(FiveLines(), 2);
    h.writeSubject("alg", {b.question, b.question}, {b.answer, b.answer});
    const auto hash = recordPairHash(b.question.encode(), b.answer.encode());
    // The entry for question 2 was written for other records.
    h.run.longEntries = {{1, hash, FiveLines()}, {2, hash + 1, FiveLines()}};
    LoadQuestion(h.run, 1);
    ASSERT_TRUE(h.run.longQuestion);
    EXPECT_EQ(*h.run.longQuestion, FiveLines());
    LoadQuestion(h.run, 2);
    EXPECT_FALSE(h.run.longQuestion);
    EXPECT_EQ(trimField(h.run.questionRecord.textLine3), "Line three...");
}
