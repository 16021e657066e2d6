// The terminal's keys as the program's keyboard codes.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/terminal/terminal.h"

// Last: its macros (border, clear...) would rename members of the model.
#include <curses.h>

namespace {

// Each row pairs a curses key code, and whether curses reported it as a key code or as a
// character, with the bytes the keyboard expects. An empty result means the input gives no key at
// all, as for mouse events, a typed NUL, and a character that code page 437 lacks.
TEST(TerminalKeys, CursesKeysBecomeKeyboardCodes) {
    const std::string none;
    const struct {
        const char* what;
        int code;
        // The KEY_ constants are passed with true and plain characters with false, so 8 and 127
        // arrive as typed characters and both become a backspace.
        bool function;
        std::string bytes;
    } cases[] = {
        {"cursor up", KEY_UP, true, key::extended(72)},
        {"cursor down", KEY_DOWN, true, key::extended(80)},
        {"cursor left", KEY_LEFT, true, key::extended(75)},
        {"cursor right", KEY_RIGHT, true, key::extended(77)},
        {"home", KEY_HOME, true, key::extended(71)},
        {"end", KEY_END, true, key::extended(79)},
        {"page up", KEY_PPAGE, true, key::extended(73)},
        {"page down", KEY_NPAGE, true, key::extended(81)},
        {"insert", KEY_IC, true, key::extended(82)},
        {"delete", KEY_DC, true, key::extended(83)},
        {"F1", KEY_F(1), true, key::extended(59)},
        {"F5", KEY_F(5), true, key::extended(63)},
        {"F10", KEY_F(10), true, key::extended(68)},
        {"keypad enter", KEY_ENTER, true, "\r"},
        {"backspace key", KEY_BACKSPACE, true, "\b"},
        {"mouse", KEY_MOUSE, true, none},
        {"return", '\r', false, "\r"},
        {"line feed", '\n', false, "\r"},
        {"DEL as backspace", 127, false, "\b"},
        {"Ctrl-H as backspace", 8, false, "\b"},
        {"escape", 27, false, "\x1b"},
        {"a letter", 'q', false, "q"},
        {"a digit", '6', false, "6"},
        {"a typed NUL", 0, false, none},
        {"e acute", 0xE9, false, "\x82"},
        {"a character code page 437 lacks", 0x20AC, false, none},
    };
    // The case's name goes into the failure message, so a failing row says which key broke.
    for (const auto& c : cases) EXPECT_EQ(translateCursesKey(c.code, c.function), c.bytes) << c.what;
}

// Terminals send different escape sequences for the same editing key; Home alone has four here.
// Each sequence must be in CommonKeySequences, and the code it is listed under must translate, as
// a function key, to the same keyboard code.
TEST(TerminalKeys, CommonSequencesOfEditingKeysAreKnownWhateverTheTerminal) {
    const struct {
        const char* bytes;
        std::string key;
    } cases[] = {
        {"\x1b[1~", key::extended(71)}, {"\x1b[7~", key::extended(71)}, {"\x1b[H", key::extended(71)},
        {"\x1bOH", key::extended(71)},  {"\x1b[4~", key::extended(79)}, {"\x1b[8~", key::extended(79)},
        {"\x1b[F", key::extended(79)},  {"\x1bOF", key::extended(79)},  {"\x1b[2~", key::extended(82)},
        {"\x1b[3~", key::extended(83)}, {"\x1b[5~", key::extended(73)}, {"\x1b[6~", key::extended(81)},
        {"\x1b[A", key::extended(72)},  {"\x1bOB", key::extended(80)},
    };
    const auto& table = CommonKeySequences();
    for (const auto& c : cases) {
        // Entries are matched by comparing their bytes as strings, so only the first entry with
        // equal bytes is checked.
        auto found = std::find_if(table.begin(), table.end(),
                                  [&](const KeySequence& k) { return std::string(k.bytes) == c.bytes; });
        // ASSERT stops here because the next line dereferences the match. The message skips the
        // leading escape byte so that it prints readably.
        ASSERT_NE(found, table.end()) << c.bytes + 1;
        EXPECT_EQ(translateCursesKey(found->code, true), c.key) << c.bytes + 1;
    }
}

TEST(TerminalChoice, UnknownTerminalsFallBackToACloseOne) {
    const struct {
        const char* term;
        const char* fallback;
    } cases[] = {
        {"xterm-ghostty", "xterm-256color"}, {"xterm-kitty", "xterm-256color"},
        {"alacritty", "ansi"},               {"xterm", "ansi"},  // xterm itself is in every terminfo
        {"foot", "ansi"},
    };
    // The expected names show names built on xterm falling back to xterm-256color and the others
    // falling back to ansi.
    for (const auto& c : cases) EXPECT_EQ(FallbackTerminal(c.term), c.fallback) << c.term;
}

// TooSmallNotice wraps its text to the window's width. Joining its lines with single blanks must
// give back the whole text, so no word may be split or dropped and no line may start or end with a
// blank.
TEST(TerminalChoice, TheTooSmallNoticeBreaksAtWordsOnly) {
    const std::string words = "certprep needs a window of 80 columns and 25 rows, and this one has 40 columns and 10 "
                              "rows. Make the window larger (drag its corner, or pick a larger size in the terminal's "
                              "settings) and certprep carries on where it was.";
    // The width is also the column count the notice reports; the row count stays 10 in every case.
    for (int width : {80, 40, 24, 12}) {
        std::vector<std::string> lines = TooSmallNotice("certprep", width, 10);
        std::string joined;
        for (const auto& line : lines) {
            EXPECT_LE(line.size(), static_cast<size_t>(width)) << line;
            EXPECT_NE(line.front(), ' ') << line;
            EXPECT_NE(line.back(), ' ') << line;
            // A blank goes before every line but the first, which puts back the single spaces that
            // the wrapping removed.
            joined += (joined.empty() ? "" : " ") + line;
        }
        // Only the window's width differs from one case to the next.
        std::string expected = words;
        // Only the two digits of "40" are replaced. For width 12 the text becomes "has 12 columns
        // and 10 rows", while the earlier "80 columns" is left alone because find stops at the
        // first "40 columns".
        expected.replace(expected.find("40 columns"), 2, std::to_string(width));
        EXPECT_EQ(joined, expected) << "width " << width;
    }
    // A word longer than the window is cut there rather than lost.
    EXPECT_EQ(TooSmallNotice("certprep-edit", 8, 5)[0], "certprep");
}

// Without colours, MonochromeAttributes turns a colour pair into curses attributes. In these cases
// backgrounds 3 and 7 turn reversed, foregrounds 14 and 15 turn bold, and 7 on 0 stays normal.
TEST(TerminalChoice, WithoutColoursLightBackgroundsShowReversed) {
    const struct {
        int fg, bg;
        int attributes;
    } cases[] = {
        {14, 1, A_BOLD},               // the screens' yellow on blue
        {0, 3, A_REVERSE},             // the editor's bars: black on cyan
        {15, 3, A_REVERSE | A_BOLD},   // its chosen entry
        {7, 0, A_NORMAL},              // an entry field
        {15, 4, A_BOLD},               // white on red
        {0, 7, A_REVERSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonochromeAttributes(c.fg, c.bg), c.attributes) << c.fg << " on " << c.bg;
}

}  // namespace
