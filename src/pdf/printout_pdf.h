// A raw printer stream (CR LF line ends, form feeds, backspace overstrike)
// rendered to a PDF that any printer prints whole: the stream's pages of 66
// lines scaled into margins of at least 12 mm on A4 or US Letter, pages the
// stream's form feeds leave empty dropped, overstruck characters bold, a
// quiet footer in the bottom margin, and a written test's answer sheet
// drawn as a sheet a scanner can grade.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paper/sheet_code.h"
#include "paper/sheet_layout.h"

// The gradable sheet drawn in place of the stream's answer sheet page.
struct SheetPrint {
    SheetCode code;                 // its key sets how many question rows it has
    std::string testLine;           // written after TEST:, in the stored code page
};

// One stream with its own footer and page count: a whole written test, or
// one version of a paper test.
struct PrintoutPart {
    std::string stream;
    std::string footer;             // stored code page: the test's title or subjects, the date
    std::optional<SheetPrint> sheet;
    // For a stream whose tests are not known (a printer file kept from
    // earlier): each answer sheet page is drawn gradable, with the key
    // read from the key page that follows it.
    bool sheetsFromKeys = false;
    // A version of a paper test: "Version B" and a name line over its first
    // page, and its key page drawn as a table to read. The stream itself
    // stays as the printer has it.
    bool versionPages = false;
};

// Where the stream's character grid stands on a page, in points from the
// top-left corner, for readers of the PDF.
struct PrintoutGeometry {
    double left = 0, top = 0;       // top-left corner of the first line's first cell
    double columnWidth = 0, linePitch = 0, fontSize = 0;
};
// `headingBand` points are kept free above the first line (a paper test's
// version heading); the page is scaled down to make room for them.
PrintoutGeometry printoutGeometry(Paper paper, double headingBand = 0);

// The most pages one PDF can hold.
constexpr long kMaxPdfPages = 32767;

// The PDF's bytes; nullopt, with the reason, when the parts cannot become
// one. `pages` (if given) says how many pages they fill, so that a caller
// can tell a stream too long for one PDF. Uncompressed, the same PDF is
// larger but made in a fraction of the time.
std::optional<std::string> printoutPdf(const std::vector<PrintoutPart>& parts, Paper paper, std::string* problem,
                                       long* pages = nullptr, bool compressed = true);
// Writes the PDF to `path`. False, with the reason in `problem`, when it
// cannot be written.
bool renderPrintoutPdf(const std::vector<PrintoutPart>& parts, Paper paper, const std::string& path,
                       std::string* problem, long* pages = nullptr);
// One stream, no footer, no gradable sheet.
bool renderPrintoutPdf(std::string_view stream, Paper paper, const std::string& path, std::string* problem);

// The last written test in a printer stream that holds many: from the end
// of the test before it to the end of its answer key. A stream with no
// answer sheet in it is given back whole.
std::string_view lastWrittenTest(std::string_view stream);
