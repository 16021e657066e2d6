#include "paper/sheet_code.h"

#include <gtest/gtest.h>

TEST(SheetCode, RoundTripsAndStaysSmall) {
    std::vector<int> shuffled;
    std::string longKey;
    for (int i = 0; i < 150; ++i) {
        shuffled.push_back(150 - i);
        longKey += static_cast<char>('A' + i % 5);
    }
    const SheetCode cases[] = {
        {"3F9A0C1E", 'A', "BADCE", {1, 2, 3, 4, 5}, {}},
        {"3F9A0C1E", 'C', "EDCBA", {5, 3, 1, 2, 4}, {}},
        {"any: text/with spaces", 'Z', "A-", {2, 1}, {}},
        {"", 'B', "C", {1}, {}},
        {"T", 'D', longKey, shuffled, {}},
        {"ID", 'B', "CAD", {3, 1, 2}, {"ABCDE", "EDCBA", "CAEBD"}},
        // Only the bubbles of each question's choices, in the bank's order or shuffled.
        {"ID", 'A', "BAD-", {1, 2, 3, 4}, {}, {2, 4, 5, 3}},
        {"ID", 'C', "CAB", {2, 3, 1}, {"BCADE", "ABCDE", "CBADE"}, {4, 5, 3}},
    };
    for (const auto& c : cases) {
        std::string text = EncodeSheetCode(c);
        auto back = DecodeSheetCode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->testId, c.testId) << text;
        EXPECT_EQ(back->version, c.version) << text;
        EXPECT_EQ(back->key, c.key) << text;
        EXPECT_EQ(back->item, c.item) << text;
        EXPECT_EQ(back->choiceOrder, c.choiceOrder) << text;
        EXPECT_EQ(back->choices, c.choices) << text;
        // A QR code's alphanumeric mode holds all but the identity.
        EXPECT_LE(text.size(), 13 + c.testId.size() + (c.choiceOrder.empty() ? 3 : 5) * c.key.size() +
                                   c.choices.size()) << text;
    }
}

TEST(SheetCode, EmptyItemsStandForTheFirstVersionsOrder) {
    auto back = DecodeSheetCode(EncodeSheetCode({"X", 'A', "ABC", {}, {}}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->item, (std::vector<int>{1, 2, 3}));
}

TEST(SheetCode, RefusesWhatItDidNotMake) {
    const char* cases[] = {
        "",
        "http://example.com/",
        "CP1:A:ABC:*",              // no identity field
        "CP2:A:ABC:*:X",            // another layout
        "CP1:a:ABC:*:X",            // version not a capital
        "CP1:AB:ABC:*:X",
        "CP1:A:ABF:*:X",            // F is no choice
        "CP1:A::*:X",               // no questions
        "CP1:A:ABC:0102:X",         // items short of the key
        "CP1:A:AB:0100:X",          // item 0
        "CP1:A:AB:01a2:X",          // not a base-36 digit
        "CP1:A:AB:*:bar|X",         // '|' in the identity
        "CP1:A:AB:*:tab\there",
        "CP2:A:AB:*:X",             // shuffled, but no orders
        "CP2:A:AB:*:01:X",           // orders short of the key
        "CP2:A:AB:*:003C:X",        // rank 120 is past the last order of five
        "CP3:A:AB:*:X",             // counted, but no counts
        "CP3:A:AB:5:*:X",           // counts short of the key
        "CP3:A:AB:56:*:X",          // six choices
        "CP3:A:AB:51:*:X",          // one choice
        "CP3:A:AD:53:*:X",          // the key outside the question's three bubbles
        "CP4:A:AB:55:*:X",          // shuffled, but no orders
    };
    for (const char* text : cases) EXPECT_FALSE(DecodeSheetCode(text)) << text;
}
