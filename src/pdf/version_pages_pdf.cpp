// Both pages are drawn in page points from the top-left corner, as the
// sheet's layout is, and turned over for libharu as they go out.
#include "pdf/version_pages_pdf.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSide = 50;            // left and right margin of the key page
constexpr double kKeyRowPitch = 15;
constexpr int kMostRows = 30;           // a column of the key holds at most this many
constexpr int kMostColumns = 5;

struct Flip {
    double height;
    double operator()(double y) const { return height - y; }
};

// Text cut at the end until it fits `width`.
std::string fittedText(HPDF_Page page, const Fonts& fonts, HPDF_Font font, double size, double width,
                       std::string text) {
    while (!text.empty() && textWidth(page, font, size, text) > width) dropLastCharacter(fonts, text);
    return text;
}

}  // namespace

void drawVersionHeading(HPDF_Page page, const Fonts& fonts, Paper paper, double top, const SheetPrint& sheet) {
    Flip flip{PaperHeight(paper)};
    // Lined up with the question text under it.
    double left = printoutGeometry(paper, kVersionHeadingDepth).left, right = PaperWidth(paper) - left;
    double baseline = top + 16;
    std::string version = std::string("Version ") + sheet.code.version;
    double versionWidth = textWidth(page, fonts.helveticaBold(), 14, version);
    const std::string nameLabel = "Name:";
    double nameAt = left + (right - left) * 0.55;
    HPDF_Page_SetGrayFill(page, 0);
    HPDF_Page_BeginText(page);
    putText(page, fonts.helveticaBold(), 14, left, flip(baseline), version);
    std::string title = fittedText(page, fonts, fonts.stored(), 10, nameAt - left - versionWidth - 24,
                                   storedText(fonts, sheet.testLine));
    putText(page, fonts.stored(), 10, left + versionWidth + 12, flip(baseline), title);
    putText(page, fonts.helvetica(), 11, nameAt, flip(baseline), nameLabel);
    HPDF_Page_EndText(page);
    HPDF_Page_SetGrayStroke(page, 0);
    HPDF_Page_SetLineWidth(page, 0.6);
    HPDF_Page_MoveTo(page, nameAt + textWidth(page, fonts.helvetica(), 11, nameLabel) + 4, flip(baseline + 2));
    HPDF_Page_LineTo(page, right, flip(baseline + 2));
    HPDF_Page_Stroke(page);
}

void drawReadableKey(HPDF_Page page, const Fonts& fonts, Paper paper, const SheetPrint& sheet) {
    Flip flip{PaperHeight(paper)};
    const SheetCode& code = sheet.code;
    bool shuffled = !code.choiceOrder.empty();
    int n = static_cast<int>(code.key.size());
    int columns = std::clamp((n + 9) / 10, 1, kMostColumns);
    columns = std::max(columns, (n + kMostRows - 1) / kMostRows);
    int rows = std::max(1, (n + columns - 1) / columns);
    double columnWidth = (PaperWidth(paper) - 2 * kSide) / std::max(columns, 3);

    double y = kSide + 20;
    HPDF_Page_SetGrayFill(page, 0);
    HPDF_Page_BeginText(page);
    putText(page, fonts.helveticaBold(), 16, kSide, flip(y), "ANSWER KEY");
    putText(page, fonts.helveticaBold(), 16, kSide + textWidth(page, fonts.helveticaBold(), 16, "ANSWER KEY   "),
            flip(y), std::string("Version ") + code.version);
    y += 20;
    putText(page, fonts.stored(), 11, kSide, flip(y),
            fittedText(page, fonts, fonts.stored(), 11, PaperWidth(paper) - 2 * kSide, storedText(fonts, sheet.testLine)));
    y += 16;
    if (shuffled) {
        putText(page, fonts.helvetica(), 9, kSide, flip(y),
                "This version shuffled the choices: beside each key is the letter the question bank gives it.");
        y += 14;
    }
    y += 16;
    double headTop = y;
    for (int c = 0; c < columns; ++c) {
        double x = kSide + c * columnWidth;
        putText(page, fonts.helveticaBold(), 9, x, flip(headTop), "No.");
        putText(page, fonts.helveticaBold(), 9, x + 30, flip(headTop), "Key");
        if (shuffled) putText(page, fonts.helveticaBold(), 9, x + 56, flip(headTop), "Bank");
    }
    for (int q = 0; q < n; ++q) {
        double x = kSide + (q / rows) * columnWidth;
        double row = headTop + (q % rows + 1) * kKeyRowPitch;
        std::string number = std::to_string(q + 1);
        putText(page, fonts.helvetica(), 11, x + 20 - textWidth(page, fonts.helvetica(), 11, number), flip(row),
                number);
        char letter = code.key[static_cast<size_t>(q)];
        putText(page, fonts.helveticaBold(), 11, x + 32, flip(row), std::string(1, letter));
        if (shuffled && static_cast<size_t>(q) < code.choiceOrder.size()) {
            const std::string& order = code.choiceOrder[static_cast<size_t>(q)];
            size_t at = static_cast<size_t>(letter - 'A');
            std::string bank = letter >= 'A' && at < order.size() ? std::string(1, order[at]) : "-";
            putText(page, fonts.helvetica(), 11, x + 60, flip(row), bank);
        }
    }
    HPDF_Page_EndText(page);
    // A faint rule under every fifth row keeps the eye on its line.
    if (rows <= 5) return;
    HPDF_Page_SetGrayStroke(page, 0.75);
    HPDF_Page_SetLineWidth(page, 0.4);
    for (int r = 5; r < rows; r += 5) {
        double at = headTop + r * kKeyRowPitch + 4;
        HPDF_Page_MoveTo(page, kSide, flip(at));
        HPDF_Page_LineTo(page, PaperWidth(paper) - kSide, flip(at));
    }
    HPDF_Page_Stroke(page);
    HPDF_Page_SetGrayStroke(page, 0);
}
