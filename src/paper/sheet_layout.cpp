// The answer sheet's geometry, in points from the page's top-left corner.
// The registration marks stand just inside the printer's margin, the rest
// inside them: a header band with the title, the NAME, DATE and TEST lines,
// the student-number grid and the QR code, and below it the question rows,
// filled down one column after another.
#include "paper/sheet_layout.h"

#include <algorithm>
#include <cmath>

#include "files/limits.h"

namespace {

constexpr double kMarkSize = 20;
constexpr double kMarkInset = 40;        // from the page edge to the mark's outer side
constexpr double kInside = 70;           // from the page edge to the content
constexpr double kBubbleRadius = 5;
constexpr double kRowPitch = 12;
constexpr double kChoicePitch = 16;
constexpr double kDigitPitch = 14;
constexpr double kQrSize = 150;
constexpr double kFirstRow = 252;        // centre of the first question row
constexpr int kQuestionColumns = 4;
// Room for "150)" between a column's left edge and its bubble A.
constexpr double kLabelRoom = 30;

}  // namespace

double PaperWidth(Paper paper) { return paper == Paper::A4 ? 595.276 : 612; }
double PaperHeight(Paper paper) { return paper == Paper::A4 ? 841.890 : 792; }

SheetLayout LayoutAnswerSheet(Paper paper, int questionCount, const std::vector<int>& choices) {
    SheetLayout s;
    s.paper = paper;
    s.width = PaperWidth(paper);
    s.height = PaperHeight(paper);
    s.markSize = kMarkSize;
    double near = kMarkInset + kMarkSize / 2;
    s.marks = {PagePoint{near, near}, PagePoint{s.width - near, near},
               PagePoint{s.width - near, s.height - near}, PagePoint{near, s.height - near}};

    s.title = {kInside, 84};
    s.fields = {PagePoint{kInside, 116}, PagePoint{kInside, 146}, PagePoint{kInside, 176}};
    s.fieldRuleEnd = 220;

    s.qrSize = kQrSize;
    s.qrTopLeft = {s.width - kInside - kQrSize, kInside};

    // The grid stands between the writing lines and the code, its digit
    // boxes at the top and bubbles 0 to 9 below each.
    double gridLeft = s.fieldRuleEnd + 22;
    s.digitBoxTop = 92;
    for (int c = 0; c < 8; ++c)
        for (int d = 0; d < 10; ++d)
            s.studentDigits[c][d] = {PagePoint{gridLeft + c * kDigitPitch, 116 + d * kRowPitch},
                                     kBubbleRadius, static_cast<char>('0' + d)};

    int n = std::clamp(questionCount, 1, kMaxWrittenQuestions);
    double lastRow = s.height - kInside - kMarkSize / 2;
    int rowsFit = static_cast<int>(std::floor((lastRow - kFirstRow) / kRowPitch)) + 1;
    int columns = (n + rowsFit - 1) / rowsFit;
    int rows = (n + columns - 1) / columns;
    double columnWidth = (s.width - 2 * kInside) / kQuestionColumns;
    s.questions.resize(n);
    s.choices.assign(n, 5);
    for (int q = 0; q < n && q < static_cast<int>(choices.size()); ++q) s.choices[q] = std::clamp(choices[q], 2, 5);
    for (int q = 0; q < n; ++q) {
        double left = kInside + (q / rows) * columnWidth;
        double y = kFirstRow + (q % rows) * kRowPitch;
        for (int k = 0; k < 5; ++k)
            s.questions[q][k] = {PagePoint{left + kLabelRoom + k * kChoicePitch, y}, kBubbleRadius,
                                 static_cast<char>('A' + k)};
    }
    return s;
}
