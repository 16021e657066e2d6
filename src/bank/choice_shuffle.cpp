/*
 * Shuffles a question's choices the same way every time. The question's three text lines and its
 * choices are hashed into a seed, and a generator driven by that seed reorders the choices. The
 * choices are then written back with fresh labels, and the right-choice number follows its text. A
 * long question's records are cut again from its whole text. Any other question's answer record is
 * re-read from its own encoding.
 */
#include "bank/choice_shuffle.h"

#include <cstdint>
#include <utility>

#include "files/choice_order.h"

namespace {

std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

void shuffleChoices(BankQuestion& bank) {
    auto choices = sourceChoicesOf(bank);
    auto movable = choicesThatMayMove(choices);
    // A question with fewer than two choices, or whose first choicesThatMayMove entry is false,
    // keeps its order.
    if (choices.size() < 2 || !movable[0]) return;
    std::uint64_t state = 14695981039346656037ULL;
    for (int k = 1; k <= 3; ++k) state = fnv1a(state, bank.question.textLine(k));
    for (const std::string& c : choices) state = fnv1a(state, c);
    std::vector<size_t> order(choices.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Fisher–Yates from the end: with four choices, k=3 swaps with index splitmix%4, then k=2 with
    // %3, then k=1 with %2.
    for (size_t k = order.size() - 1; k > 0; --k) std::swap(order[k], order[splitmix(state) % (k + 1)]);
    int right = bank.answer.correctChoice;
    for (size_t k = 0; k < order.size(); ++k) {
        bank.answer.choiceLine(static_cast<int>(k + 1)) = choiceLabel(k) + choices[order[k]];
        // If the right choice was 1 and order[2] is 0, it becomes 3, because its text now sits
        // third.
        if (static_cast<int>(order[k]) + 1 == right) bank.answer.correctChoice = static_cast<std::int16_t>(k + 1);
    }
    if (bank.whole) {
        // The records of a long question are cut from its whole text again.
        for (size_t k = 0; k < order.size(); ++k) bank.whole->choices[k] = choices[order[k]];
        BankQuestion cut = recordsOf(*bank.whole, bank.answer.correctChoice);
        cut.whole = std::move(bank.whole);
        bank = std::move(cut);
        return;
    }
    bank.answer = AnswerRecord::decode(bank.answer.encode());
}
