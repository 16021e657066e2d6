// Where everything on a gradable answer sheet stands. One pure function
// lays it out; the PDF writer draws from it and the grader reads from it,
// so the two never drift apart.
#pragma once

#include <array>
#include <vector>

enum class Paper { A4, Letter };

// PDF points (1/72 in) from the page's TOP-LEFT corner, y downwards.
struct PagePoint {
    double x = 0, y = 0;
};

// label 'A'..'E' or '0'..'9'
struct Bubble {
    PagePoint centre;
    double radius = 0;
    char label = 0;
};

struct SheetLayout {
    Paper paper = Paper::A4;
    double width = 0, height = 0;                   // the page, in points
    // Centres of the solid square registration marks: top-left, top-right,
    // bottom-right, bottom-left.
    std::array<PagePoint, 4> marks{};
    double markSize = 0;                            // side of each mark
    PagePoint qrTopLeft;                            // the square the QR code fills
    double qrSize = 0;
    std::array<std::array<Bubble, 10>, 8> studentDigits{};   // [column 0..7][digit 0..9]
    std::vector<std::array<Bubble, 5>> questions;   // [question 0..n-1][choice A..E]
    // Per question, how many of its bubbles (from A) the sheet has; the
    // places of the others stay in `questions` but hold no bubble.
    std::vector<int> choices;

    // Where the printed words stand, for the PDF writer: baselines of the
    // title and of the NAME, DATE and TEST lines, and the top of the row of
    // boxes in which the student writes the number out.
    PagePoint title;
    std::array<PagePoint, 3> fields{};
    double fieldRuleEnd = 0;                        // x where the writing lines end
    double digitBoxTop = 0;
};

double PaperWidth(Paper);
double PaperHeight(Paper);

// The white border every printer keeps, and that nothing of ours enters.
constexpr double kPrinterMargin = 12 * 72 / 25.4;   // 12 mm

// 1..150 questions; a count outside that range is clamped to it.
// `choices` gives each question's number of bubbles (2 to 5); without it,
// or past its end, a question has all five.
SheetLayout LayoutAnswerSheet(Paper paper, int questionCount, const std::vector<int>& choices = {});
