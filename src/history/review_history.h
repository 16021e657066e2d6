// The review history as a review test uses it: opened at the first need,
// written once per answer, asked for a practice session and its order. It
// never stops a test: whatever goes wrong is kept and said once, when the
// program ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/history_store.h"

// What the history knows of one student in one subject when a practice
// test is set up: the memory rows (due at the retention in force), the
// moment they were read, and how many never-seen questions are still
// allowed today.
struct PracticePlan {
    std::vector<MemoryRow> rows;
    double now = 0;
    int newLeftToday = 0;
};

constexpr int kDefaultNewPerDay = 10;

// The daily allowance of new questions from its setting's text: the default
// when missing, nullopt when it is not a whole number from 0 to 1000.
std::optional<int> newPerDayFromSetting(const char* text);

class ReviewHistory {
public:
    // `wallClock` gives seconds since 1970; it is the history's only clock.
    ReviewHistory(std::string path, std::function<double()> wallClock, double retention,
                  int newPerDay = kDefaultNewPerDay);

    void recordAnswer(GivenAnswer answer);

    // The student's plan for a practice test of the subject; nullopt when
    // the history cannot be read, and the test is then set up as usual.
    std::optional<PracticePlan> practicePlan(const std::string& student, const std::string& subject);

    // The record numbers in practice order; nullopt when the history cannot
    // be read, and the test then keeps its shuffled order.
    std::optional<std::vector<int>> practiceOrder(const std::string& student, const std::string& subject,
                                                  const std::vector<QuestionKey>& questions,
                                                  const std::function<float()>& randomFraction);

    // One line on what went wrong, or "" when nothing did.
    std::string report() const;

private:
    bool ready();
    void note(const std::string& problem);

    std::string path_;
    std::function<double()> wallClock_;
    double retention_;
    int newPerDay_;
    HistoryStore store_;
    bool tried_ = false;
    std::string firstProblem_;
    int answersLost_ = 0;
};
