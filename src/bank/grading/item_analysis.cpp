// Difficulty, discrimination, choices picked and the score histogram.
#include "bank/grading/item_analysis.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// The bank's letter a sheet marked for item `item`, or 0.
char bankPick(const GradedSheet& sheet, int item) {
    for (size_t q = 0; q < sheet.item.size() && q < sheet.answers.size(); ++q) {
        if (sheet.item[q] != item) continue;
        char given = sheet.answers[q];
        if (given < 'A' || given > 'E') return 0;
        return q < sheet.choiceOrder.size() ? bankLetter(sheet.choiceOrder[q], given) : given;
    }
    return 0;
}

// The strong group is the top 27 % of the sheets that held the item, as
// item analysis has long taken it.
void flagItem(ItemStats& stats, const std::vector<const GradedSheet*>& sheets, std::vector<int> holders,
              const std::vector<int>& totals, int item) {
    if (stats.answered < kSheetsForFlags || stats.rightLetter < 'A' || stats.rightLetter > 'E') return;
    std::stable_sort(holders.begin(), holders.end(), [&](int a, int b) { return totals[a] > totals[b]; });
    size_t strong = std::max<size_t>(2, static_cast<size_t>(std::ceil(holders.size() * 0.27)));
    std::array<int, 5> strongPicks{};
    for (size_t k = 0; k < strong && k < holders.size(); ++k)
        if (char c = bankPick(*sheets[holders[k]], item)) ++strongPicks[c - 'A'];
    int keyPicks = strongPicks[stats.rightLetter - 'A'];
    for (int c = 0; c < 5; ++c)
        if (c != stats.rightLetter - 'A' && strongPicks[c] > keyPicks &&
            (!stats.strongerChoice || strongPicks[c] > strongPicks[stats.strongerChoice - 'A']))
            stats.strongerChoice = static_cast<char>('A' + c);
    for (int c = 0; c < stats.choices && c < 5; ++c)
        if (c != stats.rightLetter - 'A' && stats.picked[c] == 0) stats.unchosen += static_cast<char>('A' + c);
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
            stats.numberIn.emplace(sheet.version, static_cast<int>(q) + 1);
            if (q < sheet.choiceOrder.size()) stats.orderIn.emplace(sheet.version, sheet.choiceOrder[q]);
            if (q < sheet.choices.size()) stats.choices = sheet.choices[q];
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
        stats.difficultyDefined = true;
        std::vector<int> score, total;
        for (int s : holders[i]) score.push_back(itemScores[i][s]), total.push_back(totals[s]);
        stats.discrimination = pointBiserial(score, total);
        bool spread = std::adjacent_find(total.begin(), total.end(), std::not_equal_to<>()) != total.end();
        stats.discriminationDefined = stats.right > 0 && stats.right < stats.answered && spread;
        flagItem(stats, sheets, holders[i], totals, i + 1);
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

void nameTest(TestAnalysis& analysis, const PaperRecord& record) {
    analysis.title = record.title;
    for (ItemStats& stats : analysis.items)
        if (stats.item >= 1 && static_cast<size_t>(stats.item) <= record.items.size())
            stats.text = record.items[static_cast<size_t>(stats.item - 1)].firstLine;
    // Versions no sheet came from still have their numbers and letters.
    for (const SheetCode& code : record.versions) {
        for (size_t q = 0; q < code.item.size(); ++q) {
            int i = code.item[q] - 1;
            if (i < 0 || static_cast<size_t>(i) >= analysis.items.size()) continue;
            ItemStats& stats = analysis.items[static_cast<size_t>(i)];
            stats.numberIn.emplace(code.version, static_cast<int>(q) + 1);
            if (q < code.choiceOrder.size()) stats.orderIn.emplace(code.version, code.choiceOrder[q]);
            if (q < code.choices.size()) stats.choices = code.choices[q];
        }
    }
}

ItemView viewIn(const ItemStats& stats, char version) {
    ItemView v;
    auto number = stats.numberIn.find(version);
    v.known = number != stats.numberIn.end();
    v.number = v.known ? number->second : stats.item;
    std::string order = "ABCDE";
    if (auto o = stats.orderIn.find(version); v.known && o != stats.orderIn.end() && o->second.size() == 5)
        order = o->second;
    auto printed = [&](char bank) -> char {
        auto at = order.find(bank);
        return bank && at != std::string::npos ? static_cast<char>('A' + at) : 0;
    };
    for (int k = 0; k < 5; ++k) {
        v.picked[k] = stats.picked[order[k] - 'A'];
        v.has[k] = order[k] - 'A' < stats.choices;
    }
    v.key = printed(stats.rightLetter);
    v.strongerChoice = printed(stats.strongerChoice);
    for (char c : stats.unchosen) v.unchosen += printed(c);
    std::sort(v.unchosen.begin(), v.unchosen.end());
    return v;
}
