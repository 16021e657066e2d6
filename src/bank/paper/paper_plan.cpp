// Drawing, ordering and shuffling a paper test. Choices that refer to the
// others ("all of the above", "A and C") keep every choice of their
// question in place, as on import.
#include "bank/paper/paper_plan.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "bank/formats/held_question.h"
#include "files/choice_order.h"

namespace {

// The first `count` places of a Fisher-Yates shuffle of 0 .. n-1.
std::vector<size_t> drawn(PaperRandom& random, size_t n, size_t count) {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    for (size_t k = 0; k < count && k < n; ++k) std::swap(order[k], order[k + random.below(n - k)]);
    order.resize(std::min(count, n));
    return order;
}

// Which bank choice each letter shows in this version: the choices up to
// the last that is not blank change places, unless one refers to others.
std::vector<int> choiceOrderFor(PaperRandom& random, const BankQuestion& q) {
    std::vector<int> order(5);
    std::iota(order.begin(), order.end(), 0);
    auto choices = sourceChoicesOf(q);
    auto movable = choicesThatMayMove(choices);
    if (choices.size() < 2 || !movable[0]) return order;
    auto shuffled = drawn(random, choices.size(), choices.size());
    for (size_t k = 0; k < shuffled.size(); ++k) order[k] = static_cast<int>(shuffled[k]);
    return order;
}

std::string lettersOf(const std::vector<int>& order) {
    std::string letters;
    for (int k : order) letters += static_cast<char>('A' + k);
    return letters;
}

// The bubbles a question needs: its choices up to the last that is not
// blank, and never fewer than reach its right one.
int choiceCount(const BankQuestion& q) {
    int n = static_cast<int>(sourceChoicesOf(q.answer).size());
    if (q.answer.correctChoice >= 1 && q.answer.correctChoice <= 5) n = std::max<int>(n, q.answer.correctChoice);
    return std::clamp(n, 2, 5);
}

char keyLetter(const AnswerRecord& answer) {
    int right = answer.correctChoice;
    return right >= 1 && right <= 5 ? static_cast<char>('A' + right - 1) : '-';
}

}  // namespace

std::uint64_t PaperRandom::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t PaperRandom::below(std::uint64_t n) {
    // Values past the last whole multiple of n are drawn again, so that
    // every result is equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    for (;;) {
        std::uint64_t v = next();
        if (v < limit) return v % n;
    }
}

BankQuestion withChoiceOrder(const BankQuestion& question, const std::vector<int>& order) {
    BankQuestion out = question;
    for (int k = 0; k < 5; ++k) {
        int from = order[static_cast<size_t>(k)];
        std::string line = question.answer.choiceLine(from + 1);
        // A choice stored behind its letter moves without it and gets the
        // letter of its new place; one stored bare moves as it stands.
        std::string oldLabel = choiceLabel(static_cast<size_t>(from));
        if (line.compare(0, oldLabel.size(), oldLabel) == 0)
            line = choiceLabel(static_cast<size_t>(k)) + line.substr(oldLabel.size());
        line.resize(AnswerRecord::kChoiceWidth, ' ');
        out.answer.choiceLine(k + 1) = line;
        if (from + 1 == question.answer.correctChoice) out.answer.correctChoice = static_cast<std::int16_t>(k + 1);
        if (out.whole && static_cast<size_t>(k) < out.whole->choices.size() &&
            static_cast<size_t>(from) < out.whole->choices.size())
            out.whole->choices[static_cast<size_t>(k)] = question.whole->choices[static_cast<size_t>(from)];
    }
    return out;
}

PaperPlan planPaper(const std::vector<PaperDraw>& draws, int versions, bool shuffleChoices, std::uint64_t seed) {
    PaperRandom random(seed);
    PaperPlan plan;
    for (size_t d = 0; d < draws.size(); ++d)
        for (size_t k : drawn(random, draws[d].questions.size(), static_cast<size_t>(std::max(draws[d].count, 0)))) {
            plan.items.push_back(draws[d].questions[k]);
            plan.sources.emplace_back(d, static_cast<int>(k) + 1);
        }

    const size_t n = plan.items.size();
    for (int v = 0; v < versions; ++v) {
        PaperVersion version;
        version.code.version = static_cast<char>('A' + v);
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t{0});
        if (v > 0) order = drawn(random, n, n);
        for (size_t item : order) {
            BankQuestion q = plan.items[item];
            if (shuffleChoices) {
                auto choices = choiceOrderFor(random, q);
                q = withChoiceOrder(q, choices);
                version.code.choiceOrder.push_back(lettersOf(choices));
            }
            version.code.key += keyLetter(q.answer);
            version.code.choices.push_back(choiceCount(q));
            version.code.item.push_back(static_cast<int>(item) + 1);
            version.questions.push_back(std::move(q));
        }
        // A test of five-choice questions alone keeps the shorter code.
        if (std::all_of(version.code.choices.begin(), version.code.choices.end(), [](int n) { return n == 5; }))
            version.code.choices.clear();
        plan.versions.push_back(std::move(version));
    }
    return plan;
}
