// The printer stream laid out the way a line printer would put it on
// paper, then drawn with libharu. The layout keeps, for every cell of every
// page, each character struck there and how often, so that overstrike
// comes out as it would on paper: the same character twice is bold, two
// different characters are drawn over each other.
#include "pdf/printout_pdf.h"

#include <hpdf.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "files/replace_file.h"
#include "platform/code_page.h"
#include "platform/cp437.h"

namespace {

constexpr int kLinesPerPage = 66;
constexpr int kColumns = 80;
constexpr float kPageWidth = 612;   // US Letter, 8.5 by 11 inches
constexpr float kPageHeight = 792;
constexpr float kLinePitch = kPageHeight / kLinesPerPage;   // 12 points, 6 lines per inch
constexpr float kFontSize = 12;
constexpr float kColumnWidth = kFontSize * 0.6f;            // Courier advance: 10 characters per inch
// Three columns on the left and two on the right: a whole number of
// columns keeps every character on the grid a reader of the PDF expects.
constexpr float kLeftMargin = 3 * kColumnWidth;
// The baseline sits a little above the bottom of its line, so that
// descenders stay inside the line's own band.
constexpr float kBaselineRaise = 3;

struct Strike {
    unsigned char byte;
    int times;
};

// Everything struck in one cell, in the order first struck.
using Cell = std::vector<Strike>;
// Only as long as its last struck cell: most of a page is blank, and a
// page is made for every form feed.
using Line = std::vector<Cell>;

struct Page {
    std::vector<Line> lines = std::vector<Line>(kLinesPerPage);
    bool printed = false;
};

// Follows the stream as the printer's carriage and paper would move, and
// hands each page on as it leaves the printer, so that a long printout
// never needs more than one page in memory.
class Paper {
public:
    explicit Paper(std::function<void(const Page&)> eject) : eject_(std::move(eject)) {}

    void feed(std::string_view stream) {
        for (char ch : stream) take(static_cast<unsigned char>(ch));
    }

    // A page that a trailing form feed opened but nothing was printed on
    // never leaves the printer, so it is no page of the printout; an
    // empty stream still gives its one blank page.
    void finish() {
        if (page_.printed || ejected_ == 0) eject_(page_);
    }

private:
    void take(unsigned char c) {
        switch (c) {
            case '\r': column_ = 0; return;
            case '\n': lineFeed(); return;
            case '\f': newPage(); return;
            case '\b': if (column_ > 0) --column_; return;
            default: break;
        }
        if (c < 32) return;   // other control codes do not move the carriage
        // A printer with a full line ends it before going on.
        if (column_ >= kColumns) {
            column_ = 0;
            lineFeed();
        }
        strike(c);
        ++column_;
    }

    void strike(unsigned char c) {
        Line& line = page_.lines[line_];
        if (line.size() <= static_cast<size_t>(column_)) line.resize(static_cast<size_t>(column_) + 1);
        Cell& cell = line[static_cast<size_t>(column_)];
        page_.printed = true;
        for (Strike& s : cell) {
            if (s.byte == c) {
                ++s.times;
                return;
            }
        }
        cell.push_back({c, 1});
    }

    void lineFeed() {
        if (++line_ == kLinesPerPage) newPage();
    }

    void newPage() {
        eject_(page_);
        ++ejected_;
        page_ = Page();
        line_ = 0;
    }

    std::function<void(const Page&)> eject_;
    Page page_;
    int ejected_ = 0;
    int line_ = 0;
    int column_ = 0;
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

struct HaruError {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onHaruError(HPDF_STATUS code, HPDF_STATUS detail, void* data) {
    auto* error = static_cast<HaruError*>(data);
    // The first error is the cause; later ones follow from it.
    if (error->code == HPDF_OK) *error = {code, detail};
}

struct DocFree {
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};
using Doc = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocFree>;

struct Fonts {
    HPDF_Font regular;
    HPDF_Font bold;
    // Courier knows only Western letters; a stored code page with others
    // (Cyrillic, Greek, Turkish...) is drawn with a TrueType font in UTF-8.
    bool unicode = false;
};

// A monospaced font with the letters of every DOS code page.
const char* const kUnicodeFonts[][2] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"},
};

// The text that shows a byte of the stream in the chosen font.
std::string shown(const Fonts& fonts, unsigned char byte) {
    if (!fonts.unicode) return std::string(1, toWinAnsi(byte));
    if (byte < 128) return std::string(1, static_cast<char>(byte));
    std::string out;
    char32_t glyph = storedCodePage().toUnicode(byte);
    appendUtf8(out, glyph == 0xA0 ? U' ' : glyph);
    return out;
}

Fonts chooseFonts(HPDF_Doc doc) {
    if (storedCodePage().number() != 437) {
        for (const auto& pair : kUnicodeFonts) {
            if (!std::ifstream(pair[0]) || !std::ifstream(pair[1])) continue;
            HPDF_UseUTFEncodings(doc);
            const char* regular = HPDF_LoadTTFontFromFile(doc, pair[0], HPDF_TRUE);
            const char* bold = HPDF_LoadTTFontFromFile(doc, pair[1], HPDF_TRUE);
            if (!regular || !bold) break;
            return {HPDF_GetFont(doc, regular, "UTF-8"), HPDF_GetFont(doc, bold, "UTF-8"), true};
        }
    }
    return {HPDF_GetFont(doc, "Courier", "WinAnsiEncoding"), HPDF_GetFont(doc, "Courier-Bold", "WinAnsiEncoding")};
}

void drawText(HPDF_Page page, HPDF_Font font, int line, int column, const std::string& text) {
    float x = kLeftMargin + static_cast<float>(column) * kColumnWidth;
    float y = kPageHeight - static_cast<float>(line + 1) * kLinePitch + kBaselineRaise;
    HPDF_Page_SetFontAndSize(page, font, kFontSize);
    HPDF_Page_TextOut(page, x, y, text.c_str());
}

// One printed line: runs of cells in the same font go out as one piece of
// text, so a text extractor reads words and not single letters; a second
// character struck over a cell is drawn on its own.
void drawLine(HPDF_Page page, const Fonts& fonts, int line, const Line& cells) {
    int runStart = -1;
    HPDF_Font runFont = nullptr;
    std::string run;
    auto flush = [&] {
        if (runStart >= 0) {
            while (!run.empty() && run.back() == ' ') run.pop_back();
            if (!run.empty()) drawText(page, runFont, line, runStart, run);
        }
        runStart = -1;
        run.clear();
    };
    for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
        const Cell& cell = cells[static_cast<size_t>(col)];
        if (cell.empty()) {
            if (runStart >= 0) run += ' ';
            continue;
        }
        HPDF_Font font = cell.front().times > 1 ? fonts.bold : fonts.regular;
        if (runStart >= 0 && font != runFont) flush();
        if (runStart < 0) {
            runStart = col;
            runFont = font;
        }
        run += shown(fonts, cell.front().byte);
    }
    flush();
    for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
        const Cell& cell = cells[static_cast<size_t>(col)];
        for (size_t k = 1; k < cell.size(); ++k)
            drawText(page, cell[k].times > 1 ? fonts.bold : fonts.regular, line, col,
                     shown(fonts, cell[k].byte));
    }
}

std::string describe(const HaruError& error) {
    char text[64];
    std::snprintf(text, sizeof text, "PDF library error 0x%04X (detail %u)",
                  static_cast<unsigned>(error.code), static_cast<unsigned>(error.detail));
    return text;
}

void drawPage(HPDF_Doc doc, const Fonts& fonts, const Page& p) {
    HPDF_Page page = HPDF_AddPage(doc);
    if (!page) return;
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    if (!p.printed) return;
    HPDF_Page_BeginText(page);
    for (int line = 0; line < kLinesPerPage; ++line) drawLine(page, fonts, line, p.lines[line]);
    HPDF_Page_EndText(page);
}

std::optional<std::string> buildPdf(std::string_view stream, std::string* problem, long* pages, bool compressed) {
    HaruError error;
    // A pool of blocks in place of a malloc for each of the many small
    // objects a document is made of.
    Doc doc(HPDF_NewEx(onHaruError, nullptr, nullptr, 65536, &error));
    if (!doc) {
        if (problem) *problem = "PDF library could not start";
        return std::nullopt;
    }
    HPDF_SetCompressionMode(doc.get(), compressed ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_SetInfoAttr(doc.get(), HPDF_INFO_CREATOR, "certprep");
    Fonts fonts = chooseFonts(doc.get());
    // Past the most pages a PDF holds the pages are only counted, so the
    // caller learns how long the stream is without the library failing on it.
    long ejected = 0;
    Paper paper([&](const Page& p) {
        if (++ejected <= kMaxPdfPages && error.code == HPDF_OK) drawPage(doc.get(), fonts, p);
    });
    paper.feed(stream);
    paper.finish();
    if (pages) *pages = ejected;
    if (ejected > kMaxPdfPages) {
        if (problem)
            *problem = "the printout fills " + std::to_string(ejected) + " pages, more than the " +
                       std::to_string(kMaxPdfPages) + " one PDF can hold";
        return std::nullopt;
    }
    std::string bytes;
    if (error.code == HPDF_OK) HPDF_SaveToStream(doc.get());
    if (error.code == HPDF_OK) {
        bytes.resize(HPDF_GetStreamSize(doc.get()));
        auto size = static_cast<HPDF_UINT32>(bytes.size());
        HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
        bytes.resize(size);
    }
    if (error.code != HPDF_OK) {
        if (problem) *problem = describe(error);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<std::string> printoutPdf(std::string_view stream, std::string* problem, long* pages, bool compressed) {
    return buildPdf(stream, problem, pages, compressed);
}

bool renderPrintoutPdf(std::string_view stream, const std::string& path, std::string* problem, long* pages) {
    auto bytes = buildPdf(stream, problem, pages, true);
    // Replaced whole, so that a failure leaves the previous PDF or none,
    // never half of one.
    return bytes && replaceFile(path, *bytes, problem);
}

std::string_view lastWrittenTest(std::string_view stream) {
    // A written test ends its answer key with two form feeds. Its answer
    // sheet opens with a form feed too, which follows the page break of a
    // full last question page: two form feeds followed by the sheet's title
    // are no test's end.
    constexpr std::string_view kEnd = "\f\r\n\f\r\n", kSheet = "ANSWER SHEET";
    size_t sheet = stream.rfind(kSheet);
    if (sheet == std::string_view::npos) return stream;
    size_t end = stream.find(kEnd, sheet);
    end = end == std::string_view::npos ? stream.size() : end + kEnd.size();
    size_t start = 0;
    for (size_t before = sheet; before > 0;) {
        size_t mark = stream.rfind(kEnd, before - 1);
        if (mark == std::string_view::npos) break;
        if (stream.substr(mark + kEnd.size(), kSheet.size()) != kSheet) {
            start = mark + kEnd.size();
            break;
        }
        before = mark;
    }
    return stream.substr(start, end - start);
}
