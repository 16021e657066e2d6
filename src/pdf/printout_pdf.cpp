// The printer stream laid out the way a line printer would put it on
// paper, then drawn with libharu. The layout keeps, for every cell of every
// page, each character struck there and whether more than once, so that overstrike
// comes out as it would on paper: the same character twice is bold, two
// different characters are drawn over each other. A page of 66 lines by
// 80 columns is scaled into the margins of the chosen paper, and pages are
// counted before they are drawn so that each footer can say "page k of n".
#include "pdf/printout_pdf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "files/limits.h"
#include "files/replace_file.h"
#include "pdf/answer_sheet_pdf.h"
#include "pdf/haru.h"
#include "pdf/version_pages_pdf.h"

namespace {

constexpr int kLinesPerPage = 66;
constexpr int kColumns = 80;
// The stream's own page: 6 lines and 10 columns to the inch.
constexpr double kStreamLinePitch = 12;
constexpr double kStreamColumnWidth = 7.2;
constexpr double kStreamFontSize = 12;
// Every printer keeps 12 mm clear; half an inch leaves some to spare, and
// the bottom margin is deeper to hold the footer.
constexpr double kMargin = 36;
constexpr double kBottomMargin = 54;
constexpr double kFooterBaseline = 38;     // from the bottom edge
constexpr double kFooterSize = 8;
// The baseline sits a little above the bottom of its line, so that
// descenders stay inside the line's own band.
constexpr double kBaselineRaise = 3;

// The first character struck in a cell, and whether it was struck more
// than once (bold).
struct Cell {
    unsigned char byte = 0;     // 0: nothing struck; control codes never are
    bool bold = false;
    bool empty() const { return byte == 0; }
};

// A further character struck over a cell that already holds another one.
struct Strike {
    unsigned char byte;
    bool bold;
};

// Cells are plain values and only the rare overstruck cell has a list of
// its own: a page is cleared and walked once for every page of the stream,
// and a vector in each of its 5,280 cells made that most of the work.
class Page {
public:
    const Cell& at(int line, int column) const { return cells_[line][column]; }
    bool lineUsed(int line) const { return used_[line]; }
    bool printed() const { return printed_; }
    // Every further character struck, by line * kColumns + column, each cell's in the order first struck.
    const std::map<int, std::vector<Strike>>& overstrikes() const { return over_; }

    void strike(int line, int column, unsigned char c) {
        printed_ = true;
        used_[line] = true;
        Cell& cell = cells_[line][column];
        if (cell.empty()) {
            cell.byte = c;
        } else if (cell.byte == c) {
            cell.bold = true;
        } else {
            auto& more = over_[line * kColumns + column];
            auto same = std::find_if(more.begin(), more.end(), [&](const Strike& s) { return s.byte == c; });
            if (same == more.end()) more.push_back({c, false});
            else same->bold = true;
        }
    }
    void markPrinted() { printed_ = true; }

    void clear() {
        for (int line = 0; line < kLinesPerPage; ++line)
            if (used_[line]) cells_[line].fill(Cell{});
        used_.fill(false);
        over_.clear();
        printed_ = false;
    }

private:
    std::array<std::array<Cell, kColumns>, kLinesPerPage> cells_{};
    std::array<bool, kLinesPerPage> used_{};
    std::map<int, std::vector<Strike>> over_;   // by line * kColumns + column
    bool printed_ = false;
};

// Follows the stream as the printer's carriage and paper would move, and
// hands each page on as it leaves the printer, so that a long printout
// never needs more than one page in memory.
class PrinterFeed {
public:
    // Without `keepCells` it only tells which pages have anything on them,
    // for counting them.
    PrinterFeed(std::function<void(const Page&)> eject, bool keepCells = true)
        : eject_(std::move(eject)), keepCells_(keepCells) {}

    void feed(std::string_view stream) {
        for (char ch : stream) take(static_cast<unsigned char>(ch));
    }

    void finish() {
        if (page_.printed()) eject_(page_);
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
        if (keepCells_) page_.strike(line_, column_, c);
        else page_.markPrinted();
    }

    void lineFeed() {
        if (++line_ == kLinesPerPage) newPage();
    }

    // A page the form feeds leave empty would come out of a printer as a
    // blank sheet; in the PDF it is no page at all.
    void newPage() {
        if (page_.printed()) {
            eject_(page_);
            page_.clear();
        }
        line_ = 0;
    }

    std::function<void(const Page&)> eject_;
    bool keepCells_;
    Page page_;
    int line_ = 0;
    int column_ = 0;
};

// The stream's answer sheet page is the one whose first words are its title.
bool isAnswerSheetPage(const Page& p) {
    static constexpr std::string_view kTitle = "ANSWER SHEET";
    for (int line = 0; line < kLinesPerPage; ++line) {
        if (!p.lineUsed(line)) continue;
        int first = 0;
        while (first < kColumns && p.at(line, first).empty()) ++first;
        if (first == kColumns) continue;
        if (first + static_cast<int>(kTitle.size()) > kColumns) return false;
        for (size_t i = 0; i < kTitle.size(); ++i) {
            const Cell& cell = p.at(line, first + static_cast<int>(i));
            if (cell.empty() || cell.byte != kTitle[i]) return false;
        }
        return true;
    }
    return false;
}

std::string shown(const Fonts& fonts, unsigned char byte) {
    std::string out;
    appendStoredByte(out, fonts, byte);
    return out;
}

class PageWriter {
public:
    PageWriter(HPDF_Doc doc, const Fonts& fonts, Paper paper)
        : doc_(doc), fonts_(fonts), paper_(paper), g_(printoutGeometry(paper)) {}

    const Fonts& fonts() const { return fonts_; }
    // Every page of a part is drawn at one scale, so its pages look alike.
    void keepHeadingBand(double band) { g_ = printoutGeometry(paper_, band); }
    double top() const { return g_.top; }

    HPDF_Page addPage() {
        HPDF_Page page = HPDF_AddPage(doc_);
        if (page) {
            HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(PaperWidth(paper_)));
            HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(PaperHeight(paper_)));
        }
        return page;
    }

    void drawStreamPage(HPDF_Page page, const Page& p) {
        HPDF_Page_BeginText(page);
        for (int line = 0; line < kLinesPerPage; ++line)
            if (p.lineUsed(line)) drawLine(page, line, p);
        HPDF_Page_EndText(page);
    }

    // The footer names the test in the data files' own letters, so it is
    // drawn in the font that has them.
    void drawFooter(HPDF_Page page, const std::string& footer, int k, int n) {
        double width = PaperWidth(paper_);
        double baseline = kFooterBaseline;
        HPDF_Font font = fonts_.stored();
        std::string count = "page " + std::to_string(k) + " of " + std::to_string(n);
        double countWidth = textWidth(page, font, kFooterSize, count);
        double right = width - 2 * kMargin;
        // The footer starts and ends inside the sheet's corner marks.
        std::string left = storedText(fonts_, footer);
        while (!left.empty() && 2 * kMargin + textWidth(page, font, kFooterSize, left) > right - countWidth - 12)
            dropLastCharacter(fonts_, left);
        HPDF_Page_SetGrayFill(page, 0.35f);
        HPDF_Page_BeginText(page);
        if (!left.empty()) putText(page, font, kFooterSize, 2 * kMargin, baseline, left);
        putText(page, font, kFooterSize, right - countWidth, baseline, count);
        HPDF_Page_EndText(page);
        HPDF_Page_SetGrayFill(page, 0);
    }

private:
    void drawText(HPDF_Page page, HPDF_Font font, int line, int column, const std::string& text) {
        double x = g_.left + column * g_.columnWidth;
        double y = g_.top + (line + 1) * g_.linePitch - kBaselineRaise * g_.fontSize / kStreamFontSize;
        putText(page, font, g_.fontSize, x, PaperHeight(paper_) - y, text);
    }

    // One printed line: runs of cells in the same font go out as one piece
    // of text, so a text extractor reads words and not single letters; a
    // second character struck over a cell is drawn on its own.
    void drawLine(HPDF_Page page, int line, const Page& p) {
        int runStart = -1;
        HPDF_Font runFont = nullptr;
        // Kept from line to line: a page has 66 of them.
        std::string& run = run_;
        run.clear();
        auto flush = [&] {
            if (runStart >= 0) {
                while (!run.empty() && run.back() == ' ') run.pop_back();
                if (!run.empty()) drawText(page, runFont, line, runStart, run);
            }
            runStart = -1;
            run.clear();
        };
        for (int col = 0; col < kColumns; ++col) {
            const Cell& cell = p.at(line, col);
            if (cell.empty()) {
                if (runStart >= 0) run += ' ';
                continue;
            }
            HPDF_Font font = cell.bold ? fonts_.courierBold() : fonts_.courier();
            if (runStart >= 0 && font != runFont) flush();
            if (runStart < 0) {
                runStart = col;
                runFont = font;
            }
            appendStoredByte(run, fonts_, cell.byte);
        }
        flush();
        const auto& over = p.overstrikes();
        for (auto it = over.lower_bound(line * kColumns); it != over.end() && it->first < (line + 1) * kColumns; ++it)
            for (const Strike& s : it->second)
                drawText(page, s.bold ? fonts_.courierBold() : fonts_.courier(), line, it->first % kColumns,
                         shown(fonts_, s.byte));
    }

    HPDF_Doc doc_;
    const Fonts& fonts_;
    Paper paper_;
    PrintoutGeometry g_;
    std::string run_;
};

// The key a key page shows, question by question from 1 up to the last
// one marked: the letter of its asterisk, or '-' for a question without
// one. Empty when the page holds no marked entry.
std::string keyOfPage(const Page& p) {
    std::map<int, char> marked;
    int entries = 0;
    for (int line = 0; line < kLinesPerPage; ++line) {
        if (!p.lineUsed(line)) continue;
        for (int start : {0, 27, 55}) {
            // "###) " and then five places three columns apart
            std::string number;
            for (int c = start; c < start + 3; ++c)
                if (!p.at(line, c).empty() && p.at(line, c).byte != ' ') number += static_cast<char>(p.at(line, c).byte);
            if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos ||
                p.at(line, start + 3).byte != ')')
                continue;
            ++entries;
            for (int place = 0; place < 5; ++place)
                if (p.at(line, start + 5 + 3 * place).byte == '*') marked[std::stoi(number)] = static_cast<char>('A' + place);
        }
    }
    // A key prints every number to 150; a page with a few such entries is
    // some other page.
    if (entries < 100 || marked.empty()) return "";
    std::string key(static_cast<size_t>(std::min(marked.rbegin()->first, kMaxWrittenQuestions)), '-');
    for (auto [n, letter] : marked)
        if (n >= 1 && n <= kMaxWrittenQuestions) key[static_cast<size_t>(n - 1)] = letter;
    return key;
}

// The sheets of a stream's tests, by the index of their answer sheet page,
// from the key page after each. The code names each test by its key and
// its place in the stream.
std::map<int, SheetPrint> sheetsFromKeys(std::string_view stream) {
    std::map<int, SheetPrint> sheets;
    int index = 0;
    int lastSheet = -2;
    PrinterFeed feed([&](const Page& p) {
        if (isAnswerSheetPage(p)) {
            lastSheet = index;
        } else if (lastSheet == index - 1) {
            std::string key = keyOfPage(p);
            if (!key.empty()) {
                std::uint32_t hash = 2166136261u;
                for (char c : key + "|" + std::to_string(lastSheet)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
                char id[9];
                std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(hash));
                sheets[lastSheet] = SheetPrint{SheetCode{id, 'A', key, {}, {}, {}}, ""};
            }
        }
        ++index;
    });
    feed.feed(stream);
    feed.finish();
    return sheets;
}

int countPages(std::string_view stream) {
    int pages = 0;
    PrinterFeed feed([&](const Page&) { ++pages; }, false);
    feed.feed(stream);
    feed.finish();
    return pages;
}

// Draws one part: its pages in order, the first answer sheet page as the
// gradable sheet when the part has one.
void drawPart(PageWriter& writer, const HaruDocument& doc, const PrintoutPart& part, Paper paper) {
    int total = countPages(part.stream);
    std::map<int, SheetPrint> found;
    if (part.sheetsFromKeys) found = sheetsFromKeys(part.stream);
    bool versionPages = part.versionPages && part.sheet;
    writer.keepHeadingBand(versionPages ? kVersionHeadingDepth : 0);
    int k = 0;
    bool sheetDrawn = false;
    int sheetPage = -1;
    PrinterFeed feed([&](const Page& p) {
        if (!doc.ok()) return;
        HPDF_Page page = writer.addPage();
        if (!page) return;
        ++k;
        const SheetPrint* sheet = nullptr;
        if (part.sheet && !sheetDrawn && isAnswerSheetPage(p)) {
            sheetDrawn = true;
            sheetPage = k;
            sheet = &*part.sheet;
        } else if (versionPages && k == sheetPage + 1) {
            // The printer's key, which follows its sheet.
            drawReadableKey(page, writer.fonts(), paper, *part.sheet);
            writer.drawFooter(page, part.footer, k, total);
            return;
        } else if (auto at = found.find(k - 1); at != found.end()) {
            sheet = &at->second;
        }
        if (sheet) {
            drawAnswerSheet(page, writer.fonts(),
                            LayoutAnswerSheet(paper, static_cast<int>(sheet->code.key.size()), sheet->code.choices),
                            *sheet);
        } else {
            writer.drawStreamPage(page, p);
            if (versionPages && k == 1)
                drawVersionHeading(page, writer.fonts(), paper, writer.top() - kVersionHeadingDepth, *part.sheet);
        }
        writer.drawFooter(page, part.footer, k, total);
    });
    feed.feed(part.stream);
    feed.finish();
}

std::optional<std::string> buildPdf(const std::vector<PrintoutPart>& parts, Paper paper, std::string* problem,
                                    long* pages, bool compressed) {
    // The pages are counted first, so that a stream too long for one PDF is
    // refused with its length before the library fails on it.
    long total = 0;
    for (const PrintoutPart& part : parts) total += countPages(part.stream);
    if (pages) *pages = total;
    if (total > kMaxPdfPages) {
        if (problem)
            *problem = "the printout fills " + std::to_string(total) + " pages, more than the " +
                       std::to_string(kMaxPdfPages) + " one PDF can hold";
        return std::nullopt;
    }
    HaruDocument doc("certprep", compressed);
    if (!doc.get()) return doc.bytes(problem);
    Fonts fonts = chooseFonts(doc.get());
    PageWriter writer(doc.get(), fonts, paper);
    for (const PrintoutPart& part : parts) drawPart(writer, doc, part, paper);
    // A printout with nothing on it is still one blank page.
    if (doc.ok() && HPDF_GetCurrentPage(doc.get()) == nullptr) writer.addPage();
    return doc.bytes(problem);
}

}  // namespace

PrintoutGeometry printoutGeometry(Paper paper, double headingBand) {
    double width = PaperWidth(paper), height = PaperHeight(paper);
    double scale = std::min((width - 2 * kMargin) / (kColumns * kStreamColumnWidth),
                            (height - kMargin - kBottomMargin - headingBand) / (kLinesPerPage * kStreamLinePitch));
    PrintoutGeometry g;
    g.columnWidth = kStreamColumnWidth * scale;
    g.linePitch = kStreamLinePitch * scale;
    g.fontSize = kStreamFontSize * scale;
    g.left = (width - kColumns * g.columnWidth) / 2;
    g.top = kMargin + headingBand;
    return g;
}

std::optional<std::string> printoutPdf(const std::vector<PrintoutPart>& parts, Paper paper, std::string* problem,
                                       long* pages, bool compressed) {
    return buildPdf(parts, paper, problem, pages, compressed);
}

bool renderPrintoutPdf(const std::vector<PrintoutPart>& parts, Paper paper, const std::string& path,
                       std::string* problem, long* pages) {
    auto bytes = buildPdf(parts, paper, problem, pages, true);
    // Replaced whole, so that a failure leaves the previous PDF or none,
    // never half of one.
    return bytes && replaceFile(path, *bytes, problem);
}

bool renderPrintoutPdf(std::string_view stream, Paper paper, const std::string& path, std::string* problem) {
    return renderPrintoutPdf({PrintoutPart{std::string(stream), "", std::nullopt}}, paper, path, problem);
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
