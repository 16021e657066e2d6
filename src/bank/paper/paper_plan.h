// A paper test planned from its subjects: which questions it holds, and for
// each version their order and, when asked, the order of their choices.
// Pure: the same subjects and seed give the same test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/subject_pair.h"
#include "paper/sheet_code.h"

// One subject of the test: its questions, and how many to draw from them.
struct PaperDraw {
    std::string name;
    std::vector<BankQuestion> questions;
    int count = 0;                       // at most questions.size()
};

struct PaperVersion {
    std::vector<BankQuestion> questions;   // in this version's order, choices as it prints them
    SheetCode code;                        // its key, item numbers and choice orders; no test id
};

struct PaperPlan {
    std::vector<BankQuestion> items;       // the drawn questions, item 1 first
    // Where each item comes from: the draw (subject) and its record number.
    std::vector<std::pair<size_t, int>> sources;
    std::vector<PaperVersion> versions;    // A, B, ...
};

// A small generator whose sequence is the same on every system, so that a
// seed names one test wherever it is printed.
class PaperRandom {
public:
    explicit PaperRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in 0 .. n-1, n > 0.
    std::uint64_t below(std::uint64_t n);

private:
    std::uint64_t state_;
};

// Version A asks the items in the order they were drawn, which is already
// random; every further version shuffles them again.
PaperPlan planPaper(const std::vector<PaperDraw>& draws, int versions, bool shuffleChoices, std::uint64_t seed);

// The question with its choices in `order` (order[k] is the bank's choice,
// from 0, that letter k shows), relabelled, right choice following.
BankQuestion withChoiceOrder(const BankQuestion& question, const std::vector<int>& order);
