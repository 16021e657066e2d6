// Judging the bubbles of one answer sheet from how dark each one is, and
// scoring the answers against the key. Pure functions over numbers: the
// image work that measures the darkness lives in sheet_reader.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// How dark the inside of each bubble is: 0 is the paper, 1 the ink of the
// registration marks. Empty bubbles are not 0, since each holds its letter.
struct SheetDarkness {
    std::vector<std::array<double, 5>> questions;       // [question][choice A..E]
    std::array<std::array<double, 10>, 8> studentDigits{};  // [column][digit 0..9]
};

// The darkness of a place where the sheet has no bubble: it judges as empty
// and leaves the sheet's empty level alone.
constexpr double kNoBubble = -1;

enum class Mark { Empty, Faint, Filled };

struct JudgedSheet {
    std::string answers;              // per question: A-E, '-' none, '*' several
    std::string student;              // the number's digits; '-' a blank column inside it, '*' several
    std::vector<std::string> flags;   // bubbles between empty and filled, "q7C" or "id3:5"
};

// Where a bubble's darkness stands between the sheet's own empty bubbles
// (0) and solid ink (1). On scans of printed sheets an empty bubble stays
// within 0.05 of the level, an erased mark comes to about 0.2, a light
// one to about 0.3 and a pencilled one to 0.8: the cuts lie between.
struct MarkLevels {
    double empty = 0;           // darkness of an empty bubble on this sheet
    double faint = 0.12;        // from here up a mark is there but too light to count
    double filled = 0.5;        // from here up the bubble is filled
};

// The empty level is the median of all the sheet's bubbles: at most one
// bubble in five of a question and one in ten of a digit column is filled.
double emptyLevel(const SheetDarkness& darkness);
Mark judgeBubble(double darkness, const MarkLevels& levels);
JudgedSheet judgeSheet(const SheetDarkness& darkness);

// Answers that match the key; '-' and '*' never do.
int countRight(std::string_view answers, std::string_view key);
