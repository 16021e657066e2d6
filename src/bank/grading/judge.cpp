// Marks, answers and the student number from the ink in each bubble.
//
// Every level is learnt from the sheet itself. The typical bubble is an
// empty one (at most one in five of a question's is marked), so medians
// give what an empty bubble and its surroundings look like on this sheet;
// the clear marks give how dark this student's pen or pencil is, and from
// that the level at which a pixel counts as ink. A bubble is filled when a
// good share of its inside is inked: a full fill, a cross or a tick
// through it. What is there but not enough (a dot, a ring drawn round the
// bubble, a smudge) is flagged for a person instead of dropped.
#include "bank/grading/judge.h"

#include <algorithm>

namespace {

// Share of a bubble's inside that must be inked, beyond its printed
// letter, for the bubble to count as marked: a tick through it covers a
// quarter, a cross a third, a fill nearly all.
constexpr double kFilledCover = 0.17;
// Below that, a mark that is there all the same: a dot, a short stroke.
constexpr double kFaintCover = 0.05;
// Darkness beyond an empty bubble's that a smudge or a very light mark adds.
constexpr double kFaintShade = 0.07;
// Ink drawn round a bubble: this much darker than around an empty one, in
// at least kCircledEighths of the eighths around it. A neighbour's
// overfilled bubble reaches one or two.
constexpr double kAroundInk = 0.12;
constexpr int kCircledEighths = 5;
// A second filled bubble this much lighter than the first is taken as an
// answer changed and rubbed out, and flagged.
constexpr double kChangedRatio = 2.2;
// Fewer bubbles than this learn too little on their own.
constexpr size_t kEnoughToLearn = 40;
// Rings further than this from where the fit puts them (points), or fewer
// agreeing than this share, and the sheet as a whole is for a person.
constexpr double kFitWorst = 1.6;
constexpr double kFitAgreeing = 0.7;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto middle = v.begin() + static_cast<long>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// The typical bubble of a set: the median of each measure.
BubbleInk typical(const std::vector<const BubbleInk*>& set) {
    BubbleInk t;
    std::vector<double> v;
    auto field = [&](auto get) {
        v.clear();
        for (const BubbleInk* b : set) v.push_back(get(*b));
        return median(v);
    };
    t.fill = field([](const BubbleInk& b) { return b.fill; });
    for (size_t l = 0; l < t.cover.size(); ++l) t.cover[l] = field([l](const BubbleInk& b) { return b.cover[l]; });
    for (size_t s = 0; s < t.around.size(); ++s) t.around[s] = field([s](const BubbleInk& b) { return b.around[s]; });
    return t;
}

// How much darker one letter's or digit's glyph may be than the typical
// bubble's: an 8 holds more ink than a 1.
constexpr double kGlyphAllowance = 0.1;

// An empty bubble of one label (every A, or every 7 of the number): the
// lower quartile of that label's bubbles, since one label may be marked on
// most rows (a number of many zeros), but never darker than the typical
// bubble of the sheet by more than a glyph's difference.
BubbleInk emptyOfLabel(const std::vector<const BubbleInk*>& same, const BubbleInk& pooled) {
    BubbleInk t;
    std::vector<double> v;
    auto field = [&](auto get, double cap) {
        v.clear();
        for (const BubbleInk* b : same) v.push_back(get(*b));
        auto low = v.begin() + static_cast<long>(v.size() / 4);
        std::nth_element(v.begin(), low, v.end());
        return std::min(*low, cap + kGlyphAllowance);
    };
    t.fill = field([](const BubbleInk& b) { return b.fill; }, pooled.fill);
    for (size_t l = 0; l < t.cover.size(); ++l)
        t.cover[l] = field([l](const BubbleInk& b) { return b.cover[l]; }, pooled.cover[l]);
    for (size_t s = 0; s < t.around.size(); ++s)
        t.around[s] = field([s](const BubbleInk& b) { return b.around[s]; }, pooled.around[s]);
    return t;
}

bool isBubble(const BubbleInk& b) { return b.fill != kNoBubble; }

std::vector<const BubbleInk*> questionBubbles(const SheetDarkness& d) {
    std::vector<const BubbleInk*> all;
    for (const auto& row : d.questions)
        for (const BubbleInk& b : row)
            if (isBubble(b)) all.push_back(&b);
    return all;
}

std::vector<const BubbleInk*> digitBubbles(const SheetDarkness& d) {
    std::vector<const BubbleInk*> all;
    for (const auto& column : d.studentDigits)
        for (const BubbleInk& b : column) all.push_back(&b);
    return all;
}

struct RowOutcome {
    int chosen = -1;             // -1 none, -2 several
    std::vector<int> flagged;
};

// One row of bubbles, a question's or a number column's.
template <size_t N>
RowOutcome judgeRow(const std::array<BubbleInk, N>& row, const std::array<BubbleInk, N>& empty,
                    const SheetModel& model, std::array<Mark, N>* marks) {
    std::array<BubbleVerdict, N> verdict;
    std::vector<int> filled;
    for (size_t k = 0; k < N; ++k) {
        verdict[k] = judgeBubble(row[k], empty[k], model);
        (*marks)[k] = verdict[k].mark;
        if (verdict[k].mark == Mark::Filled) filled.push_back(static_cast<int>(k));
    }
    RowOutcome out;
    if (filled.size() == 1) out.chosen = filled[0];
    if (filled.size() > 1) {
        std::sort(filled.begin(), filled.end(),
                  [&](int a, int b) { return row[a].fill - empty[a].fill > row[b].fill - empty[b].fill; });
        double first = row[filled[0]].fill - empty[filled[0]].fill, second = row[filled[1]].fill - empty[filled[1]].fill;
        out.chosen = first >= kChangedRatio * second ? filled[0] : -2;
        for (int k : filled)
            if (k != out.chosen) out.flagged.push_back(k);
    }
    for (size_t k = 0; k < N; ++k) {
        if (verdict[k].mark != Mark::Faint) continue;
        // A smudge beside a clear answer is the answer rubbed out before.
        if (verdict[k].onlyShade && out.chosen >= 0) continue;
        out.flagged.push_back(static_cast<int>(k));
    }
    std::sort(out.flagged.begin(), out.flagged.end());
    return out;
}

}  // namespace

SheetModel learnSheet(const SheetDarkness& d) {
    SheetModel model;
    std::vector<const BubbleInk*> questions = questionBubbles(d), digits = digitBubbles(d);
    std::vector<const BubbleInk*> pooled = questions;
    pooled.insert(pooled.end(), digits.begin(), digits.end());
    BubbleInk typicalQuestion = typical(questions.size() >= kEnoughToLearn ? questions : pooled);
    BubbleInk typicalDigit = typical(digits);
    for (size_t k = 0; k < 5; ++k) {
        std::vector<const BubbleInk*> same;
        for (const auto& row : d.questions)
            if (isBubble(row[k])) same.push_back(&row[k]);
        model.emptyChoice[k] = same.empty() ? typicalQuestion : emptyOfLabel(same, typicalQuestion);
    }
    for (size_t digit = 0; digit < 10; ++digit) {
        std::vector<const BubbleInk*> same;
        for (const auto& column : d.studentDigits) same.push_back(&column[digit]);
        model.emptyDigit[digit] = emptyOfLabel(same, typicalDigit);
    }
    // The darkness of the sheet's marks: over the bubbles clearly inked,
    // the darkness they add for each share of the inside they cover.
    std::vector<double> inks;
    auto learnInk = [&](const BubbleInk& b, const BubbleInk& empty) {
        if (!isBubble(b)) return;
        double covered = b.cover[0] - empty.cover[0];
        if (covered >= kFilledCover) inks.push_back((b.fill - empty.fill) / covered);
    };
    for (const auto& row : d.questions)
        for (size_t k = 0; k < 5; ++k) learnInk(row[k], model.emptyChoice[k]);
    for (const auto& column : d.studentDigits)
        for (size_t k = 0; k < 10; ++k) learnInk(column[k], model.emptyDigit[k]);
    // A sheet with no clear mark (blank, or only dots) looks for any ink.
    model.ink = inks.empty() ? 0 : median(inks);
    // A third of the marks' darkness counts as ink (the soft edge of a
    // pen's stroke too); never less than the lowest level, so that a sheet
    // of light pencil does not read every smudge.
    model.level = 0;
    for (size_t l = 0; l < kCoverLevels.size(); ++l)
        if (kCoverLevels[l] <= model.ink / 3) model.level = static_cast<int>(l);
    return model;
}

BubbleVerdict judgeBubble(const BubbleInk& ink, const BubbleInk& empty, const SheetModel& model) {
    if (!isBubble(ink)) return {};
    auto level = static_cast<size_t>(model.level);
    double covered = ink.cover[level] - empty.cover[level];
    double shade = ink.fill - empty.fill;
    int inkedAround = 0;
    for (size_t s = 0; s < ink.around.size(); ++s)
        if (ink.around[s] - empty.around[s] >= kAroundInk) ++inkedAround;
    if (covered >= kFilledCover) return {Mark::Filled, false};
    if (covered >= kFaintCover || inkedAround >= kCircledEighths) return {Mark::Faint, false};
    if (shade >= kFaintShade) return {Mark::Faint, true};
    return {Mark::Empty, false};
}

JudgedSheet judgeSheet(const SheetDarkness& darkness) {
    SheetModel model = learnSheet(darkness);
    JudgedSheet judged;
    if (darkness.fitWorst > kFitWorst || darkness.fitAgreeing < kFitAgreeing) judged.flags.push_back("fit");
    judged.marks.resize(darkness.questions.size());
    for (size_t q = 0; q < darkness.questions.size(); ++q) {
        RowOutcome row = judgeRow(darkness.questions[q], model.emptyChoice, model, &judged.marks[q]);
        judged.answers += row.chosen == -1 ? '-' : row.chosen == -2 ? '*' : static_cast<char>('A' + row.chosen);
        for (int k : row.flagged) judged.flags.push_back("q" + std::to_string(q + 1) + static_cast<char>('A' + k));
    }
    // The number keeps its columns: one that holds a mark that did not read
    // stays in its place as '-', and only columns with nothing in them are
    // left off at either end of a number shorter than the grid.
    std::string columns;
    std::vector<bool> touched;
    for (size_t c = 0; c < darkness.studentDigits.size(); ++c) {
        RowOutcome column = judgeRow(darkness.studentDigits[c], model.emptyDigit, model, &judged.digitMarks[c]);
        columns += column.chosen == -1 ? '-' : column.chosen == -2 ? '*' : static_cast<char>('0' + column.chosen);
        touched.push_back(column.chosen != -1 || !column.flagged.empty());
        for (int k : column.flagged) judged.flags.push_back("id" + std::to_string(c + 1) + ":" + std::to_string(k));
    }
    auto first = std::find(touched.begin(), touched.end(), true);
    if (first != touched.end()) {
        auto last = std::find(touched.rbegin(), touched.rend(), true).base();
        judged.student = columns.substr(static_cast<size_t>(first - touched.begin()),
                                        static_cast<size_t>(last - first));
    }
    return judged;
}

int countRight(std::string_view answers, std::string_view key) {
    int right = 0;
    for (size_t k = 0; k < answers.size() && k < key.size(); ++k)
        if (answers[k] == key[k] && answers[k] >= 'A' && answers[k] <= 'E') ++right;
    return right;
}
