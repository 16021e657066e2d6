// Difficulty, discrimination, choices picked and the score histogram.
#include "bank/grading/item_analysis.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "bank/grading/judge.h"

double pointBiserial(const std::vector<int>& itemScore, const std::vector<int>& total) {
    size_t n = std::min(itemScore.size(), total.size());
    if (n < 2) return 0;
    double mean = 0;
    for (size_t k = 0; k < n; ++k) mean += total[k];
    mean /= n;
    double variance = 0;
    for (size_t k = 0; k < n; ++k) variance += (total[k] - mean) * (total[k] - mean);
    double sd = std::sqrt(variance / n);
    double rightSum = 0;
    int right = 0;
    for (size_t k = 0; k < n; ++k)
        if (itemScore[k]) rightSum += total[k], ++right;
    if (right == 0 || right == static_cast<int>(n) || sd == 0) return 0;
    double p = static_cast<double>(right) / n;
    double meanRight = rightSum / right;
    double meanWrong = (mean * n - rightSum) / (n - right);
    return (meanRight - meanWrong) / sd * std::sqrt(p * (1 - p));
}

namespace {

char bankLetter(const std::string& order, char printed) {
    if (printed < 'A' || printed > 'E' || static_cast<size_t>(printed - 'A') >= order.size()) return printed;
    return order[static_cast<size_t>(printed - 'A')];
}

TestAnalysis analyseOne(const std::vector<const GradedSheet*>& sheets) {
    TestAnalysis analysis;
    analysis.testId = sheets.front()->testId;
    analysis.sheets = static_cast<int>(sheets.size());
    int items = 0;
    for (const GradedSheet* s : sheets) {
        analysis.questions = std::max(analysis.questions, static_cast<int>(s->key.size()));
        for (int i : s->item) items = std::max(items, i);
    }
    std::vector<int> totals;
    for (const GradedSheet* s : sheets) totals.push_back(countRight(s->answers, s->key));

    analysis.items.resize(items);
    std::vector<std::vector<int>> itemScores(items, std::vector<int>(sheets.size(), 0));
    std::vector<std::vector<int>> holders(items);   // which sheets held the item
    for (int i = 0; i < items; ++i) analysis.items[i].item = i + 1;
    for (size_t s = 0; s < sheets.size(); ++s) {
        const GradedSheet& sheet = *sheets[s];
        for (size_t q = 0; q < sheet.item.size() && q < sheet.key.size(); ++q) {
            int i = sheet.item[q] - 1;
            if (i < 0 || i >= items) continue;
            ItemStats& stats = analysis.items[i];
            char given = q < sheet.answers.size() ? sheet.answers[q] : '-';
            char key = sheet.key[q];
            bool right = given == key && given >= 'A' && given <= 'E';
            // Letters as the bank has them, whichever letter a version
            // printed them behind.
            if (q < sheet.choiceOrder.size()) {
                given = bankLetter(sheet.choiceOrder[q], given);
                key = bankLetter(sheet.choiceOrder[q], key);
            }
            stats.rightLetter = stats.answered == 0 || stats.rightLetter == key ? key : 0;
            ++stats.answered;
            holders[i].push_back(static_cast<int>(s));
            if (given >= 'A' && given <= 'E') ++stats.picked[given - 'A'];
            else if (given == '*') ++stats.several;
            else ++stats.blank;
            if (right) ++stats.right, itemScores[i][s] = 1;
        }
    }
    for (int i = 0; i < items; ++i) {
        ItemStats& stats = analysis.items[i];
        if (stats.answered == 0) continue;
        stats.difficulty = static_cast<double>(stats.right) / stats.answered;
        std::vector<int> score, total;
        for (int s : holders[i]) score.push_back(itemScores[i][s]), total.push_back(totals[s]);
        stats.discrimination = pointBiserial(score, total);
    }
    analysis.scoreCounts.assign(analysis.questions + 1, 0);
    double sum = 0;
    for (int t : totals) ++analysis.scoreCounts[std::min(t, analysis.questions)], sum += t;
    analysis.meanScore = sum / totals.size();
    return analysis;
}

}  // namespace

std::vector<TestAnalysis> analyseTests(const std::vector<GradedSheet>& sheets) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const GradedSheet*>> byTest;
    for (const GradedSheet& s : sheets) {
        if (!byTest.count(s.testId)) order.push_back(s.testId);
        byTest[s.testId].push_back(&s);
    }
    std::vector<TestAnalysis> result;
    for (const std::string& id : order) result.push_back(analyseOne(byTest[id]));
    return result;
}
