// Editing one field: where the cursor goes and what a full field refuses.
#include <gtest/gtest.h>

#include "editor/form.h"
#include "platform/keyboard.h"

namespace {

// Accepts capitals only, yet the right-answer field takes a typed "c" and stores "C", so the
// letter reaches this check already as a capital.
bool letterAtoE(unsigned char c) { return c >= 'A' && c <= 'E'; }

TEST(TextField, EditsInPlaceWithinItsWidth) {
    const std::string left = key::extended(key::kLeft), right = key::extended(key::kRight);
    const std::string home = key::extended(key::kHome), end = key::extended(key::kEnd);
    const std::string del = key::extended(key::kDelete);
    const struct {
        const char* start;
        size_t cursor;
        std::vector<std::string> keys;
        const char* text;
        size_t cursorAfter;
        int refused;
    } cases[] = {
        {"ac", 1, {"b"}, "abc", 2, 0},
        {"abc", 3, {"\b", "\b"}, "a", 1, 0},
        {"abc", 0, {"\b", left}, "abc", 0, 2},  // nothing before the start
        {"abc", 0, {del, end, del, right}, "bc", 2, 2},
        {"abcde", 2, {"x"}, "abcde", 2, 1},  // full: nothing more goes in
        {"abcd", 4, {home, "x", "y"}, "xabcd", 1, 1},
    };
    for (const auto& c : cases) {
        // Each case starts a 5-wide field with its text and cursor. Refusals are counted:
        // Backspace and Left at 0; Delete and Right past the end; any key into a full field. For
        // "abcd", Home and "x" fill it to "xabcd", so "y" is refused.
        TextField f{c.start, 5, c.cursor};
        int refused = 0;
        for (const auto& k : c.keys)
            if (f.apply(k) == TextField::Result::Refused) ++refused;
        EXPECT_EQ(f.text, c.text) << c.start << " at " << c.cursor;
        EXPECT_EQ(f.cursor, c.cursorAfter) << c.start << " at " << c.cursor;
        EXPECT_EQ(refused, c.refused) << c.start << " at " << c.cursor;
    }
}

TEST(TextField, TheRightAnswerTakesOneLetterFromAToE) {
    // A one-wide field: a new letter replaces the old instead of being refused as in a full field
    // of width 5.
    TextField f{"", 1, 0, letterAtoE, true};
    EXPECT_EQ(f.apply("c"), TextField::Result::Changed);
    EXPECT_EQ(f.text, "C");
    EXPECT_EQ(f.apply("f"), TextField::Result::Refused);
    EXPECT_EQ(f.apply("A"), TextField::Result::Changed);  // a new letter replaces the old
    EXPECT_EQ(f.text, "A");
    EXPECT_EQ(f.apply("\b"), TextField::Result::Changed);
    EXPECT_EQ(f.text, "");
    // NotMine hands the key back for the form to use, as Tab moving to the next field.
    EXPECT_EQ(f.apply("\t"), TextField::Result::NotMine);  // Tab belongs to the form
}

// Trailing blanks and NULs go, leading blanks stay, and a NUL inside becomes a blank; an all-NUL
// field gives "".
TEST(FieldText, StoredFieldsLoseOnlyTheirFill) {
    EXPECT_EQ(fieldText(std::string("  two blanks first   ")), "  two blanks first");
    EXPECT_EQ(fieldText(std::string("a\0b\0\0", 5)), "a b");
    EXPECT_EQ(fieldText(std::string(60, '\0')), "");
}

}  // namespace
