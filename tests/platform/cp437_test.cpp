// Code page 437 on a terminal: every byte has a glyph, and no byte, once
// turned into text for the terminal, can act as a control code.
#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace {

// True when the UTF-8 text holds a C0 or C1 control code or DEL.
bool hasControlCode(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < utf8.size()) {
            auto d = static_cast<unsigned char>(utf8[i + 1]);
            if (d >= 0x80 && d <= 0x9F) return true;
        }
    }
    return false;
}

TEST(Cp437, NoByteReachesTheTerminalAsAControlCode) {
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        EXPECT_FALSE(hasControlCode(cp437ToUtf8(byte))) << "byte " << b;
        EXPECT_FALSE(hasControlCode(cp437TextToUtf8(std::string(1, static_cast<char>(b))))) << "byte " << b;
        char ascii = cp437ToAscii(byte);
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte " << b;
    }
}

TEST(Cp437, GlyphsOfTheScreensAndTheirStandIns) {
    const struct {
        std::uint8_t byte;
        const char* utf8;
        char ascii;
    } cases[] = {
        {17, "◄", '<'},  {24, "↑", '^'},  {25, "↓", 'v'},  {0, " ", ' '},   {127, "⌂", '?'},
        {176, "░", '#'}, {178, "▓", '#'}, {179, "│", '|'}, {186, "║", '|'}, {196, "─", '-'},
        {205, "═", '='}, {201, "╔", '+'}, {187, "╗", '+'}, {218, "┌", '+'}, {219, "█", '#'},
        {223, "▀", '#'}, {224, "α", 'a'}, {130, "é", 'e'}, {255, "\u00A0", ' '}, {'A', "A", 'A'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437ToUtf8(c.byte), c.utf8) << "byte " << int(c.byte);
        EXPECT_EQ(cp437ToAscii(c.byte), c.ascii) << "byte " << int(c.byte);
    }
}

TEST(Cp437, TypedCharactersMapBackToTheirBytes) {
    for (int b = 1; b < 256; ++b) {
        auto back = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b)));
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b) << "byte " << b;
    }
    EXPECT_FALSE(unicodeToCp437(U'€').has_value());
    std::u32string missing;
    EXPECT_EQ(utf8ToCp437("Größe €5", &missing), "Gr\x94\xE1" "e ?5");
    EXPECT_EQ(missing, U"€");
}

}  // namespace
