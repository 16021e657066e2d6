// Typed entries: which entries give an item and which are refused with
// "Redo from start", and how the entry looks on the screen meanwhile.
#include <gtest/gtest.h>

#include "platform/entry.h"
#include "support/harness.h"

namespace {

TEST(EntryParser, TextItems) {
    const struct {
        const char* entry;
        const char* item;  // nullptr: refused
    } cases[] = {
        {"Smith", "Smith"},
        {"   Smith   ", "Smith"},
        {"", ""},
        {"Smith, John", nullptr},
        {"Smith,", nullptr},
        {"\"Smith, John\"", "Smith, John"},
        {"  \"  padded  \"  ", "  padded  "},
        {"\"Smith\" John", nullptr},
        {"\"unclosed, comma", "unclosed, comma"},
        {"O\"Brien", "O\"Brien"},
    };
    // Text entry rules: blanks around the entry are dropped, and an unquoted comma refuses it. A
    // leading quote keeps everything up to the closing quote, blanks and commas included, while
    // text after the closing quote refuses the entry. An unclosed quote runs to the end, and a
    // quote that is not first counts as an ordinary character.
    for (const auto& c : cases) {
        auto item = parseEntryText(c.entry);
        if (c.item) {
            ASSERT_TRUE(item.has_value()) << "[" << c.entry << "]";
            EXPECT_EQ(*item, c.item) << "[" << c.entry << "]";
        } else {
            EXPECT_FALSE(item.has_value()) << "[" << c.entry << "] should be refused";
        }
    }
}

TEST(EntryParser, NumberItems) {
    const struct {
        const char* entry;
        bool accepted;
        float value;
    } cases[] = {
        {"2.5", true, 2.5f},  {"", true, 0},          {"   ", true, 0},       {" 12 ", true, 12},
        {"-7", true, -7},     {"+3", true, 3},        {".5", true, 0.5f},     {"5.", true, 5},
        {"1E3", true, 1000},  {"1.5d-2", true, 0.015f}, {"2e+2", true, 200},
        {"12abc", false, 0},  {"abc", false, 0},      {"1,2", false, 0},      {"\"5\"", false, 0},
        {".", false, 0},      {"-", false, 0},        {"1E", false, 0},       {"1 2", false, 0},
        {"1e39", false, 0},   {"-1e39", false, 0},
    };
    // Number rules: an empty or all-blank entry reads as 0, a leading sign is allowed, and the
    // exponent letter may be E or D, so "1.5d-2" gives 0.015. Trailing text, a comma, quotes, a
    // lone point, sign or exponent, and any value beyond float range are refused.
    for (const auto& c : cases) {
        auto value = parseEntryNumber(c.entry);
        EXPECT_EQ(value.has_value(), c.accepted) << "[" << c.entry << "]";
        // The value is compared only when both the case and the parser accept, so a wrong
        // acceptance is reported once, by the check above.
        if (value && c.accepted) {
            EXPECT_FLOAT_EQ(*value, c.value) << "[" << c.entry << "]";
        }
    }
}

TEST(EntryParser, LeadingNumberReadsTheDigitsItStartsWith) {
    // leadingNumber reads the digits at the very start and gives 0 when none begin the text,
    // including after a NUL or a lone sign.
    EXPECT_EQ(leadingNumber("4"), 4);
    EXPECT_EQ(leadingNumber("12x"), 12);
    EXPECT_EQ(leadingNumber("x"), 0);
    EXPECT_EQ(leadingNumber(std::string(1, '\0')), 0);
    EXPECT_EQ(leadingNumber("+"), 0);
}

TEST(InputLine, RefusedEntryAsksAgainBelowIt) {
    Harness h;
    h.io.moveCursor(5, 1);
    h.keys.type("Smith, John\r");
    h.keys.type("\"Smith, John\"\r");
    // The comma refuses the first entry: its echo stays on row 5, "Redo from start" goes on row 6,
    // and the prompt repeats on row 7. The quoted entry's echo keeps its quotes, but the result
    // does not, and the Enter that ends it leaves the cursor at 8,1.
    EXPECT_EQ(h.io.inputLine("Name: "), "Smith, John") << h.screen.dump();
    EXPECT_EQ(h.screen.row(5), "Name: Smith, John");
    EXPECT_EQ(h.screen.row(6), "Redo from start");
    EXPECT_EQ(h.screen.row(7), "Name: \"Smith, John\"");
    EXPECT_EQ(h.screen.cursorRow(), 8);
    EXPECT_EQ(h.screen.cursorColumn(), 1);
}

TEST(InputNumber, RefusesMalformedNumbersAndTakesAnEmptyEntryAsZero) {
    Harness h;
    h.io.moveCursor(3, 1);
    h.keys.type("12abc\r\r");
    // "12abc" is refused, and the bare Enter after it is an empty entry, which is taken as 0.
    EXPECT_EQ(h.io.inputNumber("How many? "), 0);
    EXPECT_EQ(h.screen.row(4), "Redo from start");
    EXPECT_EQ(h.screen.row(5), "How many?");

    h.keys.type("2.5\r");
    EXPECT_EQ(h.io.inputNumber("? "), 2.5f);
}

TEST(InputLine, EditingKeysChangeTheEchoAndTheEntry) {
    Harness h;
    h.io.moveCursor(10, 1);
    // Backspace removes one character, Escape the whole entry; control
    // keys are refused with a beep and extended keys are ignored.
    h.keys.type("abX\b");
    h.keys.typeExtended(key::kLeft);
    // Trace: "abX" and a backspace leave "ab". The left arrow is an extended key and is ignored,
    // while 0x01 is refused with the single beep. "c" makes "abc", Escape clears it, and "xyz"
    // with a backspace leaves "xy".
    h.keys.type("\x01" "c\x1bxyz\b\r");
    EXPECT_EQ(h.io.inputLine("> "), "xy");
    EXPECT_EQ(h.screen.row(10), "> xy");
    EXPECT_EQ(h.keys.beeps, 1);
}

TEST(InputLine, BackspaceFindsCharactersThatScrolledUp) {
    Harness h;
    h.io.moveCursor(24, 75);
    std::string typed = "abcdefgh";  // wraps from row 24, which scrolls the window
    h.keys.type(typed + "\b\b\b\b\b\b\r");
    // From 24,75, "abcdef" fills columns 75 to 80 and "gh" wraps, scrolling the window so that
    // "abcdef" moves up to row 23. The six backspaces must follow the characters back across the
    // wrap into row 23, leaving "ab" at columns 75-76 and the rest blank.
    EXPECT_EQ(h.io.inputLine(""), "ab") << h.screen.dump();
    EXPECT_EQ(h.screen.text(23, 75, 6), "ab    ") << h.screen.dump();
    EXPECT_EQ(h.screen.row(24), "");

    Harness one;  // a window of one row loses the characters before the wrap
    one.io.moveCursor(4, 1);
    one.io.printText("above");
    one.io.setPrintWindow(5, 5);
    one.io.moveCursor(5, 75);
    // In a one-row window the wrap scrolls "abcdef" away entirely, yet the entry still comes back
    // as "ab", and the erasing stays inside the window.
    one.keys.type(typed + "\b\b\b\b\b\b\r");
    EXPECT_EQ(one.io.inputLine(""), "ab");
    EXPECT_EQ(one.screen.row(4), "above") << "nothing outside the window is erased";
}

}  // namespace
