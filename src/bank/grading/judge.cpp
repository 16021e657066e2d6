// Marks, answers and the student number from bubble darkness.
#include "bank/grading/judge.h"

#include <algorithm>

// Question places marked kNoBubble are left out, while every digit-grid value counts. With an even
// count the upper middle value is taken, the third of four, and no bubbles give 0.
double emptyLevel(const SheetDarkness& darkness) {
    std::vector<double> all;
    for (const auto& q : darkness.questions)
        for (double d : q)
            if (d != kNoBubble) all.push_back(d);
    for (const auto& column : darkness.studentDigits) all.insert(all.end(), column.begin(), column.end());
    if (all.empty()) return 0;
    auto middle = all.begin() + all.size() / 2;
    std::nth_element(all.begin(), middle, all.end());
    return *middle;
}

Mark judgeBubble(double darkness, const MarkLevels& levels) {
    // Rescales the darkness between the empty level and solid ink. The span is kept at least 0.05,
    // so a very dark empty level does not blow the result up. With empty 0.2, a darkness of 0.6
    // gives 0.4 / 0.8 = 0.5, which is Filled, and 0.3 gives 0.125, which is Faint. kNoBubble comes
    // out negative and is judged Empty.
    double span = std::max(1.0 - levels.empty, 0.05);
    double fill = (darkness - levels.empty) / span;
    if (fill >= levels.filled) return Mark::Filled;
    if (fill >= levels.faint) return Mark::Faint;
    return Mark::Empty;
}

namespace {

// The one filled bubble of a row: its index, -1 for none, -2 for several.
// Faint bubbles are named in `faint`.
template <size_t N>
int readRow(const std::array<double, N>& row, const MarkLevels& levels, std::vector<int>* faint) {
    int chosen = -1;
    for (size_t k = 0; k < N; ++k) {
        Mark mark = judgeBubble(row[k], levels);
        if (mark == Mark::Faint) faint->push_back(static_cast<int>(k));
        // Once a second filled bubble is seen, chosen stays -2 for the rest of the row.
        if (mark == Mark::Filled) chosen = chosen == -1 ? static_cast<int>(k) : -2;
    }
    return chosen;
}

}  // namespace

JudgedSheet judgeSheet(const SheetDarkness& darkness) {
    MarkLevels levels;
    levels.empty = emptyLevel(darkness);
    JudgedSheet judged;
    for (size_t q = 0; q < darkness.questions.size(); ++q) {
        std::vector<int> faint;
        int chosen = readRow(darkness.questions[q], levels, &faint);
        judged.answers += chosen == -1 ? '-' : chosen == -2 ? '*' : static_cast<char>('A' + chosen);
        for (int k : faint) judged.flags.push_back("q" + std::to_string(q + 1) + static_cast<char>('A' + k));
    }
    std::string columns;
    for (size_t c = 0; c < darkness.studentDigits.size(); ++c) {
        std::vector<int> faint;
        int chosen = readRow(darkness.studentDigits[c], levels, &faint);
        columns += chosen == -1 ? '-' : chosen == -2 ? '*' : static_cast<char>('0' + chosen);
        for (int k : faint) judged.flags.push_back("id" + std::to_string(c + 1) + ":" + std::to_string(k));
    }
    // A number shorter than the grid may sit at either end of it.
    size_t first = columns.find_first_not_of('-');
    // Trims blank columns at both ends but keeps inner ones: "--1234--" gives "1234" and
    // "-12-4---" gives "12-4". An all-blank grid leaves student empty.
    if (first != std::string::npos) judged.student = columns.substr(first, columns.find_last_not_of('-') - first + 1);
    return judged;
}

int countRight(std::string_view answers, std::string_view key) {
    int right = 0;
    // Only positions present in both strings are compared, so answers beyond the key's length
    // never score.
    for (size_t k = 0; k < answers.size() && k < key.size(); ++k)
        if (answers[k] == key[k] && answers[k] >= 'A' && answers[k] <= 'E') ++right;
    return right;
}
