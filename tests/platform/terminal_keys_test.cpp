// The terminal's keys as the program's keyboard codes.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/terminal/terminal.h"

// Last: its macros (border, clear...) would rename members of the model.
#include <curses.h>

namespace {

TEST(TerminalKeys, CursesKeysBecomeKeyboardCodes) {
    const std::string none;
    const struct {
        const char* what;
        int code;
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
    for (const auto& c : cases) EXPECT_EQ(translateCursesKey(c.code, c.function), c.bytes) << c.what;
}

}  // namespace
