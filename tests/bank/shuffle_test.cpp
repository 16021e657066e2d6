// Choices shuffled on import: the right one follows its text, the order is
// the same on every import of the same question, and a question whose
// choices refer to each other keeps its order.
#include <gtest/gtest.h>

#include "bank/choice_shuffle.h"
#include "bank/formats/formats.h"

namespace {

BankQuestion held(const std::string& aiken) {
    ImportResult r = importAiken(aiken);
    EXPECT_EQ(r.questions.size(), 1u) << aiken;
    return r.questions.empty() ? BankQuestion{} : r.questions[0].bank;
}

std::string rightText(const BankQuestion& b) { return sourceChoicesOf(b.answer)[b.answer.correctChoice - 1]; }

}  // namespace

TEST(ShuffleChoices, TheRightChoiceFollowsItsTextAndTheOrderIsTheQuestionsOwn) {
    int moved = 0;
    for (int n = 0; n < 20; ++n) {
        std::string text = "Question " + std::to_string(n) + "?\nA. right\nB. two\nC. three\nD. four\nANSWER: A\n";
        BankQuestion once = held(text), twice = held(text);
        shuffleChoices(once);
        shuffleChoices(twice);
        EXPECT_EQ(rightText(once), "right") << n;
        EXPECT_EQ(once.answer.encode(), twice.answer.encode()) << n;
        auto choices = sourceChoicesOf(once.answer);
        EXPECT_EQ(choices.size(), 4u);
        EXPECT_EQ(trimField(once.answer.choiceLine(1)).substr(0, 3), "A) ");
        moved += once.answer.correctChoice != 1;
    }
    // Twenty questions that all answer A no longer do.
    EXPECT_GE(moved, 10);

    BankQuestion fixed = held("Which?\nA. red\nB. blue\nC. All of the above\nANSWER: C\n");
    std::string before = fixed.answer.encode();
    shuffleChoices(fixed);
    EXPECT_EQ(fixed.answer.encode(), before);
}
