// The libharu set-up every PDF of the programs goes through: the error
// callback, the document's lifetime and bytes, the choice of fonts and the
// text each font is given.
#include "pdf/haru.h"

#include <cstdio>
#include <fstream>

#include "platform/code_page.h"
#include "platform/cp437.h"

namespace {

// A monospaced font with the letters of every DOS code page.
const char* const kUnicodeFonts[][2] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"},
};

// The WinAnsiEncoding byte that shows a code page 437 character: the
// Latin-1 range is the same in both, the florin has its own place, and the
// rest (lines, shades, Greek letters) falls back to a plain ASCII stand-in.
char toWinAnsi(unsigned char byte) {
    if (byte == 255) return ' ';   // the non-breaking space
    if (byte >= 32 && byte < 127) return static_cast<char>(byte);
    char32_t glyph = cp437ToUnicode(byte);
    if (glyph >= 0xA1 && glyph <= 0xFF) return static_cast<char>(glyph);
    if (glyph == 0x0192) return static_cast<char>(0x83);
    char stand = cp437ToAscii(byte);
    return stand == 0 ? '?' : stand;
}

void onHaruError(HPDF_STATUS code, HPDF_STATUS detail, void* data) {
    auto* error = static_cast<HaruError*>(data);
    if (error->code == HPDF_OK) *error = {code, detail};
}

std::string describe(const HaruError& error) {
    char text[64];
    std::snprintf(text, sizeof text, "PDF library error 0x%04X (detail %u)", static_cast<unsigned>(error.code),
                  static_cast<unsigned>(error.detail));
    return text;
}

}  // namespace

HaruDocument::HaruDocument(const char* creator, bool compressed)
    // A pool of blocks in place of a malloc for each of the many small
    // objects a document is made of.
    : doc_(HPDF_NewEx(onHaruError, nullptr, nullptr, 65536, &error_)) {
    if (!doc_) return;
    HPDF_SetCompressionMode(doc_.get(), compressed ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_SetInfoAttr(doc_.get(), HPDF_INFO_CREATOR, creator);
}

std::optional<std::string> HaruDocument::bytes(std::string* problem) {
    if (!doc_) {
        if (problem) *problem = "PDF library could not start";
        return std::nullopt;
    }
    std::string out;
    if (ok()) HPDF_SaveToStream(doc_.get());
    if (ok()) {
        out.resize(HPDF_GetStreamSize(doc_.get()));
        auto size = static_cast<HPDF_UINT32>(out.size());
        HPDF_ReadFromStream(doc_.get(), reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
        out.resize(size);
    }
    if (!ok()) {
        if (problem) *problem = describe(error_);
        return std::nullopt;
    }
    return out;
}

Fonts chooseFonts(HPDF_Doc doc) {
    Fonts fonts(doc);
    if (storedCodePage().number() != 437) {
        for (const auto& pair : kUnicodeFonts) {
            if (!std::ifstream(pair[0]) || !std::ifstream(pair[1])) continue;
            HPDF_UseUTFEncodings(doc);
            const char* regular = HPDF_LoadTTFontFromFile(doc, pair[0], HPDF_TRUE);
            const char* bold = HPDF_LoadTTFontFromFile(doc, pair[1], HPDF_TRUE);
            if (!regular || !bold) break;
            fonts.useUnicode(HPDF_GetFont(doc, regular, "UTF-8"), HPDF_GetFont(doc, bold, "UTF-8"));
            break;
        }
    }
    return fonts;
}

std::string toWinAnsiText(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char ch : cp437) out += toWinAnsi(static_cast<unsigned char>(ch));
    return out;
}

void appendStoredByte(std::string& out, const Fonts& fonts, unsigned char byte) {
    if (!fonts.unicode()) {
        out += toWinAnsi(byte);
    } else if (byte >= 32 && byte < 127) {
        out += static_cast<char>(byte);
    } else {
        // Control bytes and DEL show their glyphs, as on the screens; a
        // blank of the code page's own (255 in most of them) is drawn as a
        // plain one, as the printer stream draws it.
        char32_t glyph = storedCodePage().toUnicode(byte);
        appendUtf8(out, glyph == 0xA0 ? U' ' : glyph);
    }
}

std::string storedText(const Fonts& fonts, std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (char ch : stored) appendStoredByte(out, fonts, static_cast<unsigned char>(ch));
    return out;
}

std::string utf8Text(const Fonts& fonts, std::string_view utf8) {
    if (fonts.unicode()) return std::string(utf8);
    std::string out;
    for (size_t k = 0; k < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[k]);
        char32_t point = c;
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (length > 1) {
            point = c & (0x7F >> length);
            for (size_t j = 1; j < length && k + j < utf8.size(); ++j)
                point = (point << 6) | (static_cast<unsigned char>(utf8[k + j]) & 0x3F);
        }
        k += length;
        if (point == 0x2192) out += "->";
        else if ((point >= 0x20 && point < 0x7F) || (point >= 0xA0 && point <= 0xFF)) out += static_cast<char>(point);
        else out += '?';
    }
    return out;
}

void dropLastCharacter(const Fonts& fonts, std::string& text) {
    if (text.empty()) return;
    if (fonts.unicode())
        while (text.size() > 1 && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    text.pop_back();
}

void putText(HPDF_Page page, HPDF_Font font, double size, double x, double y, const std::string& text) {
    // The font is set only when it changes, which keeps the page's content short.
    if (HPDF_Page_GetCurrentFont(page) != font || HPDF_Page_GetCurrentFontSize(page) != static_cast<HPDF_REAL>(size))
        HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), text.c_str());
}

double textWidth(HPDF_Page page, HPDF_Font font, double size, const std::string& text) {
    HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
    return HPDF_Page_TextWidth(page, text.c_str());
}
