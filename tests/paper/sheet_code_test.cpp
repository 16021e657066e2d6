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
        // A QR code's alphanumeric mode holds all but the identity.
        EXPECT_LE(text.size(), 12 + c.testId.size() + (c.choiceOrder.empty() ? 3 : 5) * c.key.size()) << text;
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
    };
    for (const char* text : cases) EXPECT_FALSE(DecodeSheetCode(text)) << text;
    // A sheet holds 150 questions: a longer key is a forgery.
    EXPECT_TRUE(DecodeSheetCode("CP1:A:" + std::string(150, 'B') + ":*:X"));
    EXPECT_FALSE(DecodeSheetCode("CP1:A:" + std::string(151, 'B') + ":*:X"));
    EXPECT_FALSE(DecodeSheetCode("CP1:A:" + std::string(1500, 'B') + ":*:X"));
}
