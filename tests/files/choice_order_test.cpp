// Which choices may change places: wording that points at other choices
// keeps a question's order; ordinary text, articles included, does not.
#include <gtest/gtest.h>

#include "files/choice_order.h"

TEST(ChoiceOrder, ChoicesThatReferToTheOthersStayInPlace) {
    const struct {
        const char* choice;
        bool refers;
    } cases[] = {
        {"All of the above", true},     {"none of the above.", true}, {"Both A and B", true},
        {"A and C", true},              {"B, C or D", true},          {"Only A", true},
        {"Neither of these", true},     {"All of these", true},       {"None of them", true},
        {"The answer below", true},     {"A dog", false},             {"a cat and a dog", false},
        {"Vitamin C", false},           {"TCP and UDP", false},       {"All protocols", false},
        {"None", false},                {"E = mc2", false},           {"Plan B", false},
    };
    for (const auto& c : cases) EXPECT_EQ(refersToOtherChoices(c.choice), c.refers) << c.choice;

    EXPECT_EQ(choicesThatMayMove({"red", "green", "blue"}), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(choicesThatMayMove({"red", "green", "All of the above"}), (std::vector<bool>{false, false, false}));
}
