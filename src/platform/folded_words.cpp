// One pass over the UTF-8: each character is folded on its own by ranges,
// so nothing depends on the locale.
#include "platform/folded_words.h"

#include "platform/cp437.h"

namespace {

// U+00C0 to U+017F without their accents; '?' keeps the letter as it is.
constexpr std::string_view kLatin =
    "aaaaaaaceeeeiiiidnooooo?ouuuuytsaaaaaaaceeeeiiiidnooooo?ouuuuyty"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghh??iiiiiiiiii??jjkk?llllll?"
    "?llnnnnnn???oooooooorrrrrrsssssssstttt??uuuuuuuuuuuuwwyyyzzzzzzs";

char32_t decodeOne(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra <= 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    char32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    return code;
}

// The folded letter, or 0 for a character that parts words.
char32_t folded(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    if (c >= 0xC0 && c < 0x180) {
        if (c == 0xD7 || c == 0xF7) return 0;   // the signs of times and division
        char base = kLatin[c - 0xC0];
        return base == '?' ? c : static_cast<char32_t>(base);
    }
    if (c >= 0x391 && c <= 0x3A9) c += 0x20;   // Greek capitals
    switch (c) {
        case 0x386: case 0x3AC: return 0x3B1;
        case 0x388: case 0x3AD: return 0x3B5;
        case 0x389: case 0x3AE: return 0x3B7;
        case 0x38A: case 0x3AF: case 0x3CA: case 0x390: return 0x3B9;
        case 0x38C: case 0x3CC: return 0x3BF;
        case 0x38E: case 0x3CD: case 0x3CB: case 0x3B0: return 0x3C5;
        case 0x38F: case 0x3CE: return 0x3C9;
        case 0x3C2: return 0x3C3;   // final sigma
        default: break;
    }
    if (c >= 0x3B1 && c <= 0x3C9) return c;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;   // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) c += 0x50;
    if (c == 0x451) return 0x435;   // ё is read as е
    if (c >= 0x430 && c <= 0x45F) return c;
    return 0;
}

}  // namespace

std::vector<std::string> foldedWords(std::string_view utf8) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = decodeOne(utf8, i);
        if (char32_t f = folded(c)) {
            appendUtf8(word, f);
            continue;
        }
        flush();
        if (c == ',' || c == '/' || c == '&') words.emplace_back(1, static_cast<char>(c));
    }
    flush();
    return words;
}

std::string foldedText(std::string_view utf8) {
    std::string out;
    for (const std::string& w : foldedWords(utf8)) out += (out.empty() ? "" : " ") + w;
    return out;
}
