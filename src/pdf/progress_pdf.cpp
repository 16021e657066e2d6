// The progress charts drawn with libharu: Helvetica text, a framed plot
// with grid lines every 10 %, the scores joined by a line and marked by a
// dot each, oldest on the left.
#include "pdf/progress_pdf.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "files/replace_file.h"

namespace {

constexpr float kPageWidth = 612;  // US Letter
constexpr float kPageHeight = 792;
constexpr float kMargin = 72;
constexpr float kPlotLeft = kMargin + 30, kPlotRight = kPageWidth - kMargin;
constexpr float kPlotBottom = 260, kPlotTop = 520;

struct Failure {
    HPDF_STATUS code = HPDF_OK;
};

void onHaruError(HPDF_STATUS code, HPDF_STATUS, void* data) {
    auto* failure = static_cast<Failure*>(data);
    if (failure->code == HPDF_OK) failure->code = code;
}

struct DocFree {
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

// The standard fonts speak WinAnsi, which matches Latin-1 from 0xA0 up;
// what lies beyond it shows as '?'.
std::string winAnsi(const std::string& utf8) {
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

void text(HPDF_Page page, HPDF_Font font, float size, float x, float y, const std::string& utf8) {
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, size);
    HPDF_Page_TextOut(page, x, y, winAnsi(utf8).c_str());
    HPDF_Page_EndText(page);
}

float yOf(int score) { return kPlotBottom + (kPlotTop - kPlotBottom) * static_cast<float>(std::clamp(score, 0, 100)) / 100; }

void drawPlot(HPDF_Page page, HPDF_Font font, const ProgressPage& p) {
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
        text(page, font, 9, kPlotLeft - 28, yOf(score) - 3, std::to_string(score) + "%");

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
    if (n > 0) text(page, font, 9, kPlotLeft, kPlotBottom - 14, p.firstDate);
    if (n > 1) text(page, font, 9, kPlotRight - 50, kPlotBottom - 14, p.lastDate);
}

void drawPage(HPDF_Doc doc, HPDF_Font regular, HPDF_Font bold, const ProgressPage& p) {
    HPDF_Page page = HPDF_AddPage(doc);
    if (!page) return;
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    text(page, bold, 16, kMargin, kPageHeight - kMargin, p.title);
    float y = kPageHeight - kMargin - 30;
    for (const auto& [label, value] : p.figures) {
        text(page, bold, 11, kMargin, y, label + ":");
        text(page, regular, 11, kMargin + 110, y, value);
        y -= 16;
    }
    drawPlot(page, regular, p);
}

}  // namespace

bool renderProgressPdf(const std::vector<ProgressPage>& pages, const std::string& path, std::string* problem) {
    Failure failure;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocFree> doc(HPDF_New(onHaruError, &failure));
    if (!doc) {
        if (problem) *problem = "PDF library could not start";
        return false;
    }
    HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);
    HPDF_SetInfoAttr(doc.get(), HPDF_INFO_CREATOR, "certprep");
    HPDF_Font regular = HPDF_GetFont(doc.get(), "Helvetica", "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(doc.get(), "Helvetica-Bold", "WinAnsiEncoding");
    for (const ProgressPage& p : pages)
        if (failure.code == HPDF_OK) drawPage(doc.get(), regular, bold, p);
    std::string bytes;
    if (failure.code == HPDF_OK) HPDF_SaveToStream(doc.get());
    if (failure.code == HPDF_OK) {
        bytes.resize(HPDF_GetStreamSize(doc.get()));
        auto size = static_cast<HPDF_UINT32>(bytes.size());
        HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
        bytes.resize(size);
    }
    if (failure.code != HPDF_OK) {
        char reason[48];
        std::snprintf(reason, sizeof reason, "PDF library error 0x%04X", static_cast<unsigned>(failure.code));
        if (problem) *problem = reason;
        return false;
    }
    return replaceFile(path, bytes, problem);
}
