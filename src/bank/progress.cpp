// Progress figures and the terminal chart.
#include "bank/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "history/schedule.h"
#include "platform/code_page.h"
#include "platform/cp437.h"

namespace {

// Each score becomes round(score * kChartRows * 8 / 100) eighths of a block, so 73 % gives 46.72,
// rounded to 47: five full rows and seven eighths of the sixth.
constexpr int kChartRows = 8;  // each row a 12.5 % band, each eighth of a block 1.5625 %

// Both sides of a comparison go through this, so the blank fill and letter case of a logged name
// never split one student or subject into two groups.
std::string folded(const std::string& stored) { return studentKey(trimField(stored)); }

std::string utf8(const std::string& stored) { return storedCodePage().decode(trimField(stored)); }

// std::lround rounds halves away from zero, so an average of 87.5 shows as "88%".
std::string percent(double value) { return std::to_string(static_cast<long>(std::lround(value))) + "%"; }

std::string scoreOn(const ScoreRecord& r) { return percent(r.scorePercent) + " on " + utf8(r.testDate); }

double average(const ProgressGroup& g) {
    double sum = 0;
    for (const ScoreRecord& r : g.tests) sum += r.scorePercent;
    // An empty group averages 0 instead of dividing by zero, though every group from
    // gatherProgress holds at least one test.
    return g.tests.empty() ? 0 : sum / static_cast<double>(g.tests.size());
}

// Needs at least one test, since max_element on an empty range returns end and this dereferences
// it.
const ScoreRecord& best(const ProgressGroup& g) {
    // The first of equal bests: the day the student first got there.
    return *std::max_element(g.tests.begin(), g.tests.end(),
                             [](const ScoreRecord& a, const ScoreRecord& b) { return a.scorePercent < b.scorePercent; });
}

// The last three tests against the three before them: what the student
// does now, against what they did a little while ago.
std::string trend(const ProgressGroup& g) {
    size_t n = g.tests.size();
    if (n < 2) return "one test: no trend yet";
    // recent is at most half the tests, so the two windows never overlap: with 5 tests it is 2,
    // comparing tests 4 and 5 against tests 2 and 3, and the first test is left out.
    size_t recent = std::min<size_t>(3, n / 2);
    double now = 0, before = 0;
    for (size_t k = 0; k < recent; ++k) {
        now += g.tests[n - 1 - k].scorePercent;
        before += g.tests[n - 1 - recent - k].scorePercent;
    }
    // The change is the difference of the two window means, rounded: now 80 and 90 against 70 and
    // 70 gives (170 - 140) / 2 = 15, shown as "rising, +15 points".
    long change = std::lround((now - before) / static_cast<double>(recent));
    std::string way = change > 0 ? "rising" : change < 0 ? "falling" : "steady";
    char text[96];
    std::snprintf(text, sizeof text, "%s, %+ld points (last %zu tests against the %zu before)", way.c_str(), change,
                  recent, recent);
    return text;
}

std::string block(int eighths, bool unicode) {
    // ASCII has no partial blocks, so a cell at least half full shows '#' and a bar rounds to
    // whole rows.
    if (!unicode) return eighths >= 4 ? "#" : " ";
    if (eighths <= 0) return " ";
    std::string out;
    // A count above 8 means the bar runs on past this row, so std::min caps the cell at the full
    // block.
    appendUtf8(out, static_cast<char32_t>(0x2580 + std::min(eighths, 8)));  // U+2581 to U+2588
    return out;
}

}  // namespace

// Each record is matched against each group's first test by a linear search, so groups keep the
// order of their first test and tests keep the log's order.
std::vector<ProgressGroup> gatherProgress(std::string_view log, const ScoreFilter& filter) {
    std::vector<ProgressGroup> groups;
    for (const ScoreRecord& r : scoreRecords(log, filter)) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ProgressGroup& g) {
            return folded(g.tests.front().takerName) == folded(r.takerName) &&
                   folded(g.tests.front().subjectName) == folded(r.subjectName);
        });
        if (it == groups.end()) {
            // The heading names are those of the group's first test; later spellings of the same
            // name do not change them, and recalled starts empty.
            groups.push_back({utf8(r.takerName), utf8(r.subjectName), {}, std::nullopt});
            it = groups.end() - 1;
        }
        it->tests.push_back(r);
    }
    return groups;
}

const std::vector<ProgressFigure>& progressFigures() {
    // Built once, on the first call; the rows print in this order.
    static const std::vector<ProgressFigure> figures = {
        {"Tests taken", [](const ProgressGroup& g) { return std::to_string(g.tests.size()); }},
        {"First score", [](const ProgressGroup& g) { return scoreOn(g.tests.front()); }},
        {"Last score", [](const ProgressGroup& g) { return scoreOn(g.tests.back()); }},
        {"Best score", [](const ProgressGroup& g) { return scoreOn(best(g)); }},
        {"Average score", [](const ProgressGroup& g) { return percent(average(g)); }},
        {"Trend", trend},
        {"Predicted recall",
         [](const ProgressGroup& g) {
             // recalled is a share from 0 to 1, so 0.734 shows as "73% of the subject in 7 days".
             return g.recalled ? percent(*g.recalled * 100) + " of the subject " + g.recalledWhen
                               : std::string("no review history yet");
         }},
    };
    return figures;
}

std::vector<std::string> progressChart(const ProgressGroup& group, bool unicode) {
    // With 45 tests, from is 15 and the chart shows tests 16 to 45.
    size_t from = group.tests.size() > kChartTests ? group.tests.size() - kChartTests : 0;
    std::vector<int> eighths;
    for (size_t k = from; k < group.tests.size(); ++k) {
        int score = std::clamp<int>(group.tests[k].scorePercent, 0, 100);
        eighths.push_back(static_cast<int>(std::lround(score * kChartRows * 8 / 100.0)));
    }
    std::vector<std::string> lines;
    for (int row = 0; row < kChartRows; ++row) {
        // Row 0 is the top row; level counts the rows wholly below it, 7 for the top row and 0 for
        // the bottom.
        int level = kChartRows - 1 - row;  // whole blocks below this row
        // The row's upper edge in percent: row 0 gives 100 and row 4 gives 50, the only two rows
        // that get a label.
        int edge = (kChartRows - row) * 100 / kChartRows;
        char label[8];
        std::snprintf(label, sizeof label, row % 4 == 0 ? "%3d%% |" : "     |", edge);
        std::string line = label;
        // e - level * 8 is how far the bar reaches into this row: 47 eighths leave 7 in the row
        // with level 5, and -1, a blank cell, in the row above it.
        for (int e : eighths) line += block(e - level * 8, unicode) + " ";
        while (line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    // Two dashes per bar, matching each bar's block and the space after it.
    lines.push_back("  0% +" + std::string(eighths.size() * 2, '-'));
    std::string span = "      " + (from > 0 ? "the last " + std::to_string(eighths.size()) + " tests" : std::string("first"));
    if (eighths.size() > 1) span += (unicode ? " \u2192 " : " -> ") + std::string("last");
    lines.push_back(span);
    return lines;
}

std::string progressReport(const std::vector<ProgressGroup>& groups, bool unicode) {
    std::string out;
    for (const ProgressGroup& g : groups) {
        if (!out.empty()) out += "\n";
        out += g.student + " - " + g.subject + "\n";
        size_t width = 0;
        // The longest label, "Predicted recall" at 16 characters, sets the column, so "Trend:"
        // gets 16 - 5 + 1 = 12 spaces and the values line up.
        for (const ProgressFigure& f : progressFigures()) width = std::max(width, f.label.size());
        for (const ProgressFigure& f : progressFigures())
            out += "  " + f.label + ":" + std::string(width - f.label.size() + 1, ' ') + f.value(g) + "\n";
        out += "\n";
        for (const std::string& line : progressChart(g, unicode)) out += line + "\n";
    }
    return out;
}
