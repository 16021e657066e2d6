// The progress charts drawn with libharu: Helvetica text (or, under a
// stored code page other than 437, the TrueType font that has the names'
// letters), a framed plot with grid lines every 10 %, the scores joined by
// a line and marked by a dot each, oldest on the left.
#include "pdf/progress_pdf.h"

#include <algorithm>

#include "files/replace_file.h"
#include "pdf/haru.h"

namespace {

constexpr float kMargin = 72;
constexpr float kPlotLeft = kMargin + 30;
constexpr float kPlotBottom = 260, kPlotTop = 520;

void text(HPDF_Page page, const Fonts& fonts, bool bold, float size, float x, float y, const std::string& utf8) {
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, fonts.stored(bold), size);
    HPDF_Page_TextOut(page, x, y, utf8Text(fonts, utf8).c_str());
    HPDF_Page_EndText(page);
}

float yOf(int score) { return kPlotBottom + (kPlotTop - kPlotBottom) * static_cast<float>(std::clamp(score, 0, 100)) / 100; }

// The plot keeps its place above the bottom edge and reaches across to the
// right margin of either paper.
void drawPlot(HPDF_Page page, const Fonts& fonts, const ProgressPage& p, float kPlotRight) {
    HPDF_Page_SetLineWidth(page, 0.5);
    HPDF_Page_SetGrayStroke(page, 0.8f);
    for (int score = 10; score < 100; score += 10) {
        HPDF_Page_MoveTo(page, kPlotLeft, yOf(score));
        HPDF_Page_LineTo(page, kPlotRight, yOf(score));
    }
    HPDF_Page_Stroke(page);
    HPDF_Page_SetGrayStroke(page, 0);
    HPDF_Page_SetLineWidth(page, 1);
    HPDF_Page_Rectangle(page, kPlotLeft, kPlotBottom, kPlotRight - kPlotLeft, kPlotTop - kPlotBottom);
    HPDF_Page_Stroke(page);
    for (int score = 0; score <= 100; score += 50)
        text(page, fonts, false, 9, kPlotLeft - 28, yOf(score) - 3, std::to_string(score) + "%");

    size_t n = p.scores.size();
    auto xOf = [&](size_t k) {
        float width = kPlotRight - kPlotLeft;
        return n == 1 ? kPlotLeft + width / 2 : kPlotLeft + 12 + (width - 24) * static_cast<float>(k) / static_cast<float>(n - 1);
    };
    HPDF_Page_SetRGBStroke(page, 0.1f, 0.3f, 0.7f);
    HPDF_Page_SetLineWidth(page, 1.5);
    // One test is a dot alone: a path of one point would be left open.
    if (n > 1) {
        HPDF_Page_MoveTo(page, xOf(0), yOf(p.scores[0]));
        for (size_t k = 1; k < n; ++k) HPDF_Page_LineTo(page, xOf(k), yOf(p.scores[k]));
        HPDF_Page_Stroke(page);
    }
    HPDF_Page_SetRGBFill(page, 0.1f, 0.3f, 0.7f);
    for (size_t k = 0; k < n; ++k) {
        HPDF_Page_Circle(page, xOf(k), yOf(p.scores[k]), 2.5f);
        HPDF_Page_Fill(page);
    }
    HPDF_Page_SetGrayFill(page, 0);
    if (n > 0) text(page, fonts, false, 9, kPlotLeft, kPlotBottom - 14, p.firstDate);
    if (n > 1) text(page, fonts, false, 9, kPlotRight - 50, kPlotBottom - 14, p.lastDate);
}

void drawPage(HPDF_Doc doc, const Fonts& fonts, const ProgressPage& p, Paper paper) {
    HPDF_Page page = HPDF_AddPage(doc);
    if (!page) return;
    const auto kPageWidth = static_cast<float>(PaperWidth(paper)), kPageHeight = static_cast<float>(PaperHeight(paper));
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    text(page, fonts, true, 16, kMargin, kPageHeight - kMargin, p.title);
    float y = kPageHeight - kMargin - 30;
    for (const auto& [label, value] : p.figures) {
        text(page, fonts, true, 11, kMargin, y, label + ":");
        text(page, fonts, false, 11, kMargin + 110, y, value);
        y -= 16;
    }
    drawPlot(page, fonts, p, kPageWidth - kMargin);
}

}  // namespace

bool renderProgressPdf(const std::vector<ProgressPage>& pages, Paper paper, const std::string& path,
                       std::string* problem) {
    HaruDocument doc("certprep");
    if (doc.get()) {
        Fonts fonts = chooseFonts(doc.get());
        for (const ProgressPage& p : pages)
            if (doc.ok()) drawPage(doc.get(), fonts, p, paper);
    }
    auto bytes = doc.bytes(problem);
    return bytes && replaceFile(path, *bytes, problem);
}
