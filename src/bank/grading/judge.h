// Judging the bubbles of one answer sheet from the ink measured in each,
// and scoring the answers against the key. Pure functions over numbers:
// the image work that measures the ink lives in sheet_reader.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The darkness levels at which a bubble's inside is counted as covered: 0
// is the paper, 1 the ink of the registration marks.
constexpr std::array<double, 3> kCoverLevels = {0.2, 0.3, 0.45};

// What a scan shows of one bubble. Empty bubbles are not blank, since each
// holds its printed letter, and rings and letters of the neighbours stand
// around it: everything is judged against the same sheet's other bubbles.
struct BubbleInk {
    double fill = 0;                  // mean darkness inside the printed ring
    std::array<double, 3> cover{};    // share of the inside at least as dark as each of kCoverLevels
    std::array<double, 8> around{};   // mean darkness just outside the ring, in eighths of the circle
};

struct SheetDarkness {
    std::vector<std::array<BubbleInk, 5>> questions;         // [question][choice A..E]
    std::array<std::array<BubbleInk, 10>, 8> studentDigits{};  // [column][digit 0..9]
    // How well the printed rings sit where the layout puts them: the worst
    // distance left, in points, and the share of the rings measured that
    // agree with the fit.
    double fitWorst = 0;
    double fitAgreeing = 1;
};

// The darkness of a place where the sheet has no bubble: it judges as empty
// and leaves the sheet's empty level alone.
constexpr double kNoBubble = -1;

enum class Mark { Empty, Faint, Filled };

struct JudgedSheet {
    std::string answers;              // per question: A-E, '-' none, '*' several
    std::string student;              // the number's columns: digits, '-' unread, '*' several
    std::vector<std::string> flags;   // "fit" for the whole sheet, then "q7C" or "id3:5" per bubble
    std::vector<std::array<Mark, 5>> marks;              // as judged, for drawing
    std::array<std::array<Mark, 10>, 8> digitMarks{};
};

// What the sheet's empty bubbles and clear marks look like, learnt from the
// sheet itself: a pale scan, a soft pencil and a dark pen each get levels
// of their own.
struct SheetModel {
    // An empty bubble of each letter A to E and of each digit 0 to 9, with
    // what stands around it there (a row's number left of A, no row above
    // the first).
    std::array<BubbleInk, 5> emptyChoice{};
    std::array<BubbleInk, 10> emptyDigit{};
    double ink = 1;                           // darkness of the sheet's clear marks
    int level = 2;                            // the kCoverLevels index that counts as ink on this sheet
};

SheetModel learnSheet(const SheetDarkness& darkness);

// A bubble's mark, against an empty bubble of its label.
struct BubbleVerdict {
    Mark mark = Mark::Empty;
    bool onlyShade = false;    // faint by darkness alone: an erasure's smudge, or a very light mark
};
BubbleVerdict judgeBubble(const BubbleInk& ink, const BubbleInk& empty, const SheetModel& model);

JudgedSheet judgeSheet(const SheetDarkness& darkness);

// Answers that match the key; '-' and '*' never do.
int countRight(std::string_view answers, std::string_view key);
