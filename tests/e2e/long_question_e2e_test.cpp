// A review test of long questions in the real program at 80x25: every
// word of their text and choices on the screen, answers and verdicts on
// the answer line below the last choice, and the review's original answer
// and arrow on the rows they belong to.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/long_file.h"
#include "files/subject_pair.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

struct Shown {
    LongQuestion whole;
    int answerRow;     // where "answer:" stands
    int rightRow;      // the first row of choice B, the right one
};

// Six lines of scenario and a choice of two rows; two lines and a choice
// of three rows.
const std::vector<Shown> kQuestions = {
    {{{"A nurse admits a patient with chest pain that began an hour ago.", "The pain spreads to the left arm.",
       "Blood pressure is 150/95, pulse 110, and the skin is cool.", "The patient is anxious and short of breath.",
       "An ECG is ordered.", "What should the nurse do first?"},
      {"Give oxygen", "Stay with the patient, start oxygen and call the rapid response team at once",
       "Take a history", "Start an IV line"}},
     17, 12},
    {{{"Which statement about the relational model is true?", "Choose the best answer."},
      {"Every relation must have a primary key made of exactly one attribute, and each attribute must hold values "
       "drawn from a domain of numbers only",
       "A relation is a set of tuples", "Relations are ordered by their first column"}},
     13, 10},
};

void WriteSubject(const TempDir& dir) {
    std::vector<QuestionRecord> qs;
    std::vector<AnswerRecord> as;
    std::vector<LongEntry> entries;
    for (size_t k = 0; k < kQuestions.size(); ++k) {
        BankQuestion b = recordsOf(kQuestions[k].whole, 2);
        qs.push_back(b.question);
        as.push_back(b.answer);
        entries.push_back({static_cast<int>(k + 1), recordPairHash(b.question.encode(), b.answer.encode()),
                           kQuestions[k].whole});
    }
    dir.write("longq.que", questionFileBytes(qs));
    dir.write("longq.ans", answerFileBytes(as));
    dir.write("longq.lng", encodeLongFile(entries));
    dir.write("files.lst", "longq,Long questions\r\n");
}

// Which question is on the screen, by its first line.
const Shown* OnScreen(Tmux& t) {
    for (const Shown& s : kQuestions)
        if (t.row(4).find(s.whole.text[0]) != std::string::npos) return &s;
    return nullptr;
}

// Every line of the text in the frame, every row of every choice under
// the frame, each where it belongs.
void ExpectWhole(Tmux& t, const Shown& s) {
    const int textRows = static_cast<int>(s.whole.text.size());
    for (int k = 0; k < textRows; ++k) EXPECT_NE(t.row(4 + k).find(s.whole.text[static_cast<size_t>(k)]), std::string::npos) << t.lastScreen();
    EXPECT_NE(t.row(4 + textRows).find("\u255A\u2550"), std::string::npos) << t.lastScreen();
    int row = 5 + textRows;
    for (size_t c = 0; c < s.whole.choices.size(); ++c) {
        auto rows = choiceLines(s.whole.choices[c]);
        EXPECT_EQ(t.row(row), std::string(14, ' ') + static_cast<char>('A' + c) + ") " + rows[0]) << t.lastScreen();
        for (size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(t.row(row + static_cast<int>(r)), std::string(17, ' ') + rows[r]) << t.lastScreen();
        row += static_cast<int>(rows.size());
    }
    EXPECT_EQ(row + 1, s.answerRow);
}

}  // namespace

TEST(LongQuestionE2E, AReviewTestOfLongQuestionsShowsThemWhole) {
    TempDir dir;
    WriteSubject(dir);
    TmuxOptions options;
    options.env.push_back({"LC_ALL", "C.UTF-8"});
    Tmux t(kProgram, dir.path(), options);
    ASSERT_NO_FATAL_FAILURE(startReviewTest(t, "Long questions", 2, "Ann Lee", ""));

    std::vector<const Shown*> asked;
    for (int q = 1; q <= 2; ++q) {
        ASSERT_TRUE(t.waitFor([&](const std::string&) {
            return t.row(1).rfind("question # " + std::to_string(q) + " ", 0) == 0 && OnScreen(t) != nullptr;
        })) << t.lastScreen();
        const Shown* s = OnScreen(t);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(t.waitForRow(s->answerRow, std::string(14, ' ') + "answer:")) << t.lastScreen();
        ExpectWhole(t, *s);
        asked.push_back(s);
        t.type("a");
        ASSERT_TRUE(t.waitForRow(s->answerRow, std::string(14, ' ') + "answer: A is Wrong")) << t.lastScreen();
    }
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    t.sendKey("Enter");

    // The review asks both again, in the order they were answered.
    for (const Shown* s : asked) {
        ASSERT_TRUE(t.waitFor([&](const std::string&) {
            return t.row(4).find(s->whole.text[0]) != std::string::npos &&
                   t.row(s->answerRow + 1) == std::string(14, ' ') + "Your original answer was: A";
        })) << t.lastScreen();
        ExpectWhole(t, *s);
        t.type("c");
        ASSERT_TRUE(t.waitFor([&](const std::string&) {
            return t.row(s->rightRow).rfind("Right Answer->B) ", 0) == 0;
        })) << t.lastScreen();
        EXPECT_EQ(t.row(s->answerRow), std::string(14, ' ') + "answer: C is Wrong") << t.lastScreen();
    }
    ASSERT_TRUE(t.waitForText("<ESC> returns to menu")) << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
}
