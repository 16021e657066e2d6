// The answer sheet as a person and a scanner both read it: the title and
// the NAME, DATE and TEST lines of the printed sheet, four solid corner
// marks, the QR code with the test, version and key, the student-number
// grid and a row of lettered bubbles for each question. Every bubble holds
// its letter or digit as text, so that a PDF reader finds each one by its
// letter as well as the grader finds it by the layout.
#include "pdf/answer_sheet_pdf.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pdf/qr_code.h"

namespace {

constexpr double kLine = 0.6;              // outline of bubbles and boxes
constexpr double kBubbleTextSize = 6;
constexpr double kRowNumberSize = 9;

// libharu measures from the bottom of the page; the layout from the top.
struct Flip {
    double height;
    double operator()(double y) const { return height - y; }
};

void drawMarks(HPDF_Page page, const SheetLayout& s, Flip flip) {
    double half = s.markSize / 2;
    for (const PagePoint& m : s.marks)
        HPDF_Page_Rectangle(page, m.x - half, flip(m.y + half), s.markSize, s.markSize);
    HPDF_Page_Fill(page);
}

// Dark modules go out as runs along each row; each run reaches a little
// into the next row so that no hairline of white shows between rows.
void drawQrCode(HPDF_Page page, const SheetLayout& s, const std::string& text, Flip flip) {
    QrModules code = makeQrCode(text);
    if (code.size == 0) return;
    double module = s.qrSize / code.size;
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size;) {
            if (!code.at(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < code.size && code.at(end, y)) ++end;
            double top = s.qrTopLeft.y + y * module;
            double overlap = y + 1 < code.size ? 0.05 : 0;
            HPDF_Page_Rectangle(page, s.qrTopLeft.x + x * module, flip(top + module + overlap), (end - x) * module,
                                module + overlap);
            x = end;
        }
    }
    HPDF_Page_Fill(page);
}

// All outlines go out as one path and all letters as one text object: a
// sheet of 150 questions has over 800 bubbles.
void drawBubbles(HPDF_Page page, const Fonts& fonts, const std::vector<const Bubble*>& bubbles, Flip flip) {
    for (const Bubble* b : bubbles) HPDF_Page_Circle(page, b->centre.x, flip(b->centre.y), b->radius);
    HPDF_Page_Stroke(page);
    std::array<double, 128> width{};
    HPDF_Page_BeginText(page);
    for (const Bubble* b : bubbles) {
        std::string label(1, b->label);
        auto& w = width[static_cast<unsigned char>(b->label) & 127];
        if (w == 0) w = textWidth(page, fonts.helvetica(), kBubbleTextSize, label);
        putText(page, fonts.helvetica(), kBubbleTextSize, b->centre.x - w / 2, flip.height - (b->centre.y + 2.1), label);
    }
    HPDF_Page_EndText(page);
}

// A long test line shrinks to fit its rule, and below the smallest size
// that reads it is cut.
std::string fitted(HPDF_Page page, const Fonts& fonts, double width, double* size, std::string text) {
    HPDF_Font font = fonts.stored();
    *size = 9;
    double w = textWidth(page, font, *size, text);
    if (w > width) *size = std::max(6.0, *size * width / w);
    while (!text.empty() && textWidth(page, font, *size, text) > width) dropLastCharacter(fonts, text);
    return text;
}

void drawHeader(HPDF_Page page, const Fonts& fonts, const SheetLayout& s, const SheetPrint& sheet, Flip flip) {
    HPDF_Page_BeginText(page);
    putText(page, fonts.helveticaBold(), 14, s.title.x, flip.height - s.title.y, "ANSWER SHEET");
    putText(page, fonts.helveticaBold(), 10, s.title.x, flip.height - (s.title.y + 16),
            std::string("VERSION ") + sheet.code.version);
    const char* names[] = {"NAME:", "DATE:", "TEST:"};
    double ruleStart = s.fields[0].x + 34;
    for (int i = 0; i < 3; ++i) putText(page, fonts.helvetica(), 10, s.fields[i].x, flip.height - s.fields[i].y, names[i]);
    // The test's name comes from the data files, in their letters.
    double size = 9;
    std::string test = fitted(page, fonts, s.fieldRuleEnd - ruleStart - 2, &size, storedText(fonts, sheet.testLine));
    putText(page, fonts.stored(), size, ruleStart + 2, flip.height - (s.fields[2].y - 1), test);

    const auto& digits = s.studentDigits;
    double gridMiddle = (digits[0][0].centre.x + digits[7][0].centre.x) / 2;
    std::string label = "STUDENT NUMBER";
    putText(page, fonts.helvetica(), 7, gridMiddle - textWidth(page, fonts.helvetica(), 7, label) / 2,
            flip.height - (s.digitBoxTop - 3), label);
    HPDF_Page_EndText(page);

    HPDF_Page_SetLineWidth(page, kLine);
    for (const PagePoint& f : s.fields) {
        HPDF_Page_MoveTo(page, ruleStart, flip(f.y + 2));
        HPDF_Page_LineTo(page, s.fieldRuleEnd, flip(f.y + 2));
    }
    double box = 12;
    for (const auto& column : digits)
        HPDF_Page_Rectangle(page, column[0].centre.x - box / 2, flip(s.digitBoxTop + box), box, box);
    HPDF_Page_Stroke(page);
}

void drawRows(HPDF_Page page, const Fonts& fonts, const SheetLayout& s, Flip flip) {
    HPDF_Page_BeginText(page);
    for (size_t q = 0; q < s.questions.size(); ++q) {
        const Bubble& a = s.questions[q][0];
        std::string number = std::to_string(q + 1) + ")";
        double w = textWidth(page, fonts.helvetica(), kRowNumberSize, number);
        putText(page, fonts.helvetica(), kRowNumberSize, a.centre.x - a.radius - 3 - w,
                flip.height - (a.centre.y + 3.2), number);
    }
    HPDF_Page_EndText(page);
}

}  // namespace

void drawAnswerSheet(HPDF_Page page, const Fonts& fonts, const SheetLayout& s, const SheetPrint& sheet) {
    Flip flip{s.height};
    HPDF_Page_SetGrayFill(page, 0);
    HPDF_Page_SetGrayStroke(page, 0);
    drawMarks(page, s, flip);
    drawQrCode(page, s, EncodeSheetCode(sheet.code), flip);
    drawHeader(page, fonts, s, sheet, flip);
    HPDF_Page_SetLineWidth(page, kLine);
    drawRows(page, fonts, s, flip);
    std::vector<const Bubble*> bubbles;
    for (const auto& column : s.studentDigits)
        for (const Bubble& b : column) bubbles.push_back(&b);
    for (size_t q = 0; q < s.questions.size(); ++q)
        for (int k = 0; k < s.choices[q]; ++k) bubbles.push_back(&s.questions[q][k]);
    drawBubbles(page, fonts, bubbles, flip);
}
