// Code page tables built from iconv: each of the 224 bytes from 32 up is
// converted on its own, once, and the reverse map is the same table read
// backwards. Nothing here is written by hand but the 437 glyphs of the
// control codes, which no code page gives as letters.
#include "platform/code_page.h"

#include <iconv.h>

#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/cp437.h"

namespace {

std::optional<char32_t> convertByte(iconv_t cd, std::uint8_t byte) {
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* inPtr = &in;
    size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 0) return std::nullopt;
    return out;
}

std::optional<int> numberOf(std::string_view name) {
    if (name.size() > 2 && (name[0] == 'c' || name[0] == 'C') && (name[1] == 'p' || name[1] == 'P')) name.remove_prefix(2);
    if (name.empty() || name.size() > 4) return std::nullopt;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::atoi(std::string(name).c_str());
}

// Decodes one UTF-8 sequence at `i`; U+FFFD and one byte for a broken one.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    ++i;
    if (extra == 0) return c;
    if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    --i;
    char32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char f = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((f & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (f & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    i += static_cast<size_t>(extra) + 1;
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
    return code;
}

CodePage& chosen() {
    static CodePage page = [] {
        std::string ignored;
        return *CodePage::named("437", &ignored);
    }();
    return page;
}

}  // namespace

std::optional<CodePage> CodePage::named(std::string_view name, std::string* error) {
    auto number = numberOf(name);
    if (!number) {
        *error = "\"" + std::string(name) + "\" is no code page number (such as 437, 850 or 866)";
        return std::nullopt;
    }
    std::string iconvName = "CP" + std::to_string(*number);
    iconv_t cd = iconv_open("UTF-32LE", iconvName.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *error = "code page " + std::to_string(*number) + " is unknown here";
        return std::nullopt;
    }
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    CodePage page;
    page.number_ = *number;
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        if (b < 32 || b == 127) {
            page.glyphs_[byte] = cp437ToUnicode(byte);
            continue;
        }
        auto code = convertByte(cd, byte);
        // ASCII must stay ASCII: every screen and prompt of the program is
        // written in it, and so are the letters of the answers.
        if (b < 127 && code != static_cast<char32_t>(b)) {
            *error = "code page " + std::to_string(*number) + " is no DOS code page (byte " + std::to_string(b) +
                     " is not ASCII)";
            return std::nullopt;
        }
        page.glyphs_[byte] = code.value_or(0xFFFD);
        if (code && *code >= 32) page.bytes_.emplace(*code, byte);
    }
    return page;
}

std::optional<std::uint8_t> CodePage::fromUnicode(char32_t c) const {
    // Every page keeps ASCII as it is (named() refuses one that does not),
    // and most text is ASCII: no lookup for it.
    if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
    auto found = bytes_.find(c);
    if (found == bytes_.end()) return std::nullopt;
    return found->second;
}

std::string CodePage::decode(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) appendUtf8(out, glyphs_[static_cast<std::uint8_t>(c)]);
    return out;
}

std::string CodePage::encode(std::string_view utf8, std::u32string* missing) const {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = nextCodePoint(utf8, i);
        if (c < 32) {
            out += static_cast<char>(c);
            continue;
        }
        auto byte = c == 0xFFFD ? std::nullopt : fromUnicode(c);
        if (byte) {
            out += static_cast<char>(*byte);
        } else {
            out += '?';
            if (missing) *missing += c;
        }
    }
    return out;
}

const CodePage& storedCodePage() { return chosen(); }

void setStoredCodePage(const CodePage& page) { chosen() = page; }

bool chooseStoredCodePage(std::string* error) {
    const char* setting = std::getenv("CERTPREP_CODEPAGE");
    if (!setting || !*setting) return true;
    std::string why;
    auto page = CodePage::named(setting, &why);
    if (!page) {
        *error = "CERTPREP_CODEPAGE: " + why;
        return false;
    }
    setStoredCodePage(*page);
    return true;
}
