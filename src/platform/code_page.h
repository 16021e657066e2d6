// The code page in which question banks, titles and names are stored: the
// record files hold bytes, and which letters those bytes are is this
// setting's to say (437 for Western Europe, 866 for Cyrillic, ...). The
// tables come from iconv when the program starts; the program's own
// screens, frames and glyphs stay in code page 437 whatever the setting.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class CodePage {
public:
    // "866", "cp866" or "CP866". Nullopt, with the reason, for a code page
    // iconv does not know or one that is no single-byte DOS code page.
    static std::optional<CodePage> named(std::string_view name, std::string* error);

    int number() const { return number_; }
    std::string name() const { return "CP" + std::to_string(number_); }

    // The character a stored byte stands for. Bytes below 32 show the glyphs
    // code page 437 gives them; a byte the code page leaves unused is U+FFFD.
    char32_t toUnicode(std::uint8_t byte) const { return glyphs_[byte]; }
    std::optional<std::uint8_t> fromUnicode(char32_t c) const;

    // Stored bytes as UTF-8.
    std::string decode(std::string_view bytes) const;
    // UTF-8 as stored bytes; characters the code page lacks become '?' and
    // go to `missing` (U+FFFD there for bytes that are not UTF-8).
    std::string encode(std::string_view utf8, std::u32string* missing = nullptr) const;

private:
    int number_ = 437;
    std::array<char32_t, 256> glyphs_{};
    std::unordered_map<char32_t, std::uint8_t> bytes_;
};

// The code page that CERTPREP_CODEPAGE names; 437 until one is chosen.
const CodePage& storedCodePage();
// Reads CERTPREP_CODEPAGE (unset or empty means 437). False, with one line
// saying why, when it names no code page this program can use.
bool chooseStoredCodePage(std::string* error);
// For tests and tools that set it themselves.
void setStoredCodePage(const CodePage& page);
