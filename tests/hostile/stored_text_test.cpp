// Text read from files shows every byte as its glyph: a question, a choice
// or a title holding control codes or an escape sequence cannot move the
// cursor, clear the screen or reach the terminal as a command.
#include <string>

#include <gtest/gtest.h>

#include "review/review.h"
#include "support/harness.h"

namespace {

std::string EveryByte(int from, int count) {
    std::string s;
    for (int b = from; b < from + count; ++b) s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST(StoredText, QuestionOfEveryByteKeepsTheFrameInPlace) {
    Harness h;
    h.run.questionsWanted = 1;
    h.run.shownNumber = 1;
    h.run.secondsPerQuestion = 5;
    h.loadQuestion({EveryByte(0, 65), EveryByte(65, 65), "\x1b[2J\x1b[H\x0c\x0d\x0a\x07\x0b\x09\x1c\x1d\x1e\x1f"},
                   {EveryByte(130, 60), EveryByte(190, 60), EveryByte(250, 6) + "\x0c\x0d", "d", "e"}, 4);
    h.io.setColor(14, 1);
    h.keys.typeAt(1.0, "d");
    ASSERT_EQ(AskQuestion(h.run), Asked::Answered) << h.screen.dump();
    // Every line stands in its own row, framed, byte for byte.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(h.screen.text(3 + k, 6, 3), "\xBA  ") << h.screen.dump();
        EXPECT_EQ(h.screen.text(3 + k, 9, 65), h.run.questionRecord.textLine(k)) << "line " << k;
        EXPECT_EQ(h.screen.text(3 + k, 74, 3), "  \xBA") << h.screen.dump();
    }
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(h.screen.text(7 + k, 15, 60), h.run.answerRecord.choiceLine(k));
    EXPECT_EQ(h.screen.text(14, 15, 18), "answer: D is Right");
    EXPECT_EQ(h.keys.beeps, 0);
}
