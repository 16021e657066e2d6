// Code page 437: every byte of the system's text and its Unicode glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The glyph of a byte as Unicode. Byte 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t byte);

// The glyph as UTF-8.
std::string cp437ToUtf8(std::uint8_t byte);

// A plain ASCII stand-in for terminals that cannot show Unicode.
char cp437ToAscii(std::uint8_t byte);

// The byte that shows a typed character, if code page 437 has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

// Whole UTF-8 text to code page 437; characters it lacks become '?'.
// `missing` (if given) collects them.
std::string utf8ToCp437(const std::string& text, std::u32string* missing = nullptr);

// One code point appended to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Code page 437 text to UTF-8 (control codes keep their glyphs).
std::string cp437TextToUtf8(const std::string& text);
