// The code page 437 table and its reverse lookup.
#include "platform/cp437.h"
#include "platform/fault.h"

#include <unordered_map>

namespace {

// Indexed by byte; bytes 1-31 and 127 hold picture glyphs rather than control actions, and bytes 0
// and 32 are both a blank.
const char32_t kGlyphs[256] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Stand-ins for a terminal without Unicode: accented letters lose their
// accent, single and double lines become - = | and corners +, shades and
// blocks become # and the rest a look-alike or ?. One row per 32 codes.
const char kAscii[] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 128-159
    "aiounNao?--24!<>###|++++++|+++++"   // 160-191
    "++++-++++++++=+++++++++++++#####"   // 192-223
    "aBGpSsmtFTOdipeN=+><()/=o..Vn2# ";  // 224-255
// The literal's closing NUL is the +1; a row of the wrong length stops the build.
static_assert(sizeof kAscii == 128 + 1, "one stand-in for each code from 128 to 255");

}  // namespace

// One to four bytes by the code point's range: U+00E9 gives 0xC3 0xA9, its top bits after 0xC0 and
// its low six bits after 0x80.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

std::string cp437ToUtf8(std::uint8_t byte) {
    std::string out;
    appendUtf8(out, kGlyphs[byte]);
    return out;
}

char cp437ToAscii(std::uint8_t byte) {
    if (byte >= 32 && byte < 127) return static_cast<char>(byte);
    if (byte >= 128) return kAscii[byte - 128];
    switch (byte) {
        case 16: case 26: return '>';
        case 17: case 27: return '<';
        case 24: case 30: return '^';
        case 25: case 31: return 'v';
        case 0: return ' ';
        default: return '?';
    }
}

std::optional<std::uint8_t> unicodeToCp437(char32_t ch) {
    // Built on first use. Walking down from 255 lets the lowest byte win when a glyph appears
    // twice, and byte 0 is skipped, so a blank gives 32; printable ASCII then maps to itself
    // whatever the table holds.
    static const auto reverse = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        for (int b = 255; b >= 1; --b) map[kGlyphs[b]] = static_cast<std::uint8_t>(b);
        for (int b = 32; b < 127; ++b) map[static_cast<char32_t>(b)] = static_cast<std::uint8_t>(b);
        return map;
    }();
    auto it = reverse.find(ch);
    if (it == reverse.end()) return std::nullopt;
    return it->second;
}

std::string utf8ToCp437(const std::string& text, std::u32string* missing) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        int extra;
        // The lead byte gives the first bits and the count of continuation bytes; a byte that
        // cannot lead becomes U+FFFD on its own.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { cp = 0xFFFD; extra = 0; }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // A missing or wrong continuation byte turns the character into U+FFFD, and break
            // skips the ++i, so that byte is read again as the next lead.
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) { cp = 0xFFFD; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        // ASCII, control codes included, is copied as it is; U+FFFD is not in the table, so bad
        // UTF-8 gives '?' and goes to missing.
        if (cp < 0x80) { out += static_cast<char>(cp); continue; }
        auto b = unicodeToCp437(cp);
        if (b) {
            out += static_cast<char>(*b);
        } else {
            out += '?';
            if (missing) missing->push_back(cp);
        }
    }
    return out;
}

std::string cp437TextToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // Control bytes and 127 come out as their glyphs, so byte 10 shows a picture rather than
        // breaking the line.
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else appendUtf8(out, kGlyphs[c]);
    }
    return out;
}

namespace {

// The length of the UTF-8 sequence of a printable character at `at`, or 0:
// C1 controls, overlong forms and cut sequences do not count.
size_t printableUtf8Length(std::string_view text, size_t at) {
    // Past the end byte() gives 0, which no continuation test accepts, so a cut sequence measures
    // 0.
    auto byte = [&](size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u; };
    auto follows = [&](size_t k) { return (byte(k) & 0xC0u) == 0x80u; };
    unsigned lead = byte(0);
    // C2 followed by 80-9F is a C1 control; leads C0 and C1 never start a well-formed sequence and
    // fall through to 0.
    if (lead == 0xC2) return follows(1) && byte(1) >= 0xA0 ? 2 : 0;
    if (lead > 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!follows(1) || !follows(2)) return 0;
        // E0 below A0 is an overlong form; ED from A0 up encodes a surrogate.
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0)) return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!follows(1) || !follows(2) || !follows(3)) return 0;
        // F0 below 90 is overlong; F4 from 90 up lies past U+10FFFF; leads F5-FF give 0.
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90)) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

// ESC shows as its code page 437 glyph, the UTF-8 pair C3 A9 is copied whole, and a lone A9
// becomes the glyph code page 437 gives that byte.
std::string printableReport(std::string_view what) {
    std::string out;
    for (size_t k = 0; k < what.size();) {
        auto c = static_cast<unsigned char>(what[k]);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
            ++k;
        } else if (size_t length = c >= 0x80 ? printableUtf8Length(what, k) : 0) {
            out.append(what.substr(k, length));
            k += length;
        } else {
            out += cp437ToUtf8(c);
            ++k;
        }
    }
    return out;
}
