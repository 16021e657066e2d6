// The review history as a review test uses it: opened at the first need,
// written once per answer, asked for a practice order. It never stops a
// test: whatever goes wrong is kept and said once, when the program ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/history_store.h"

class ReviewHistory {
public:
    // `wallClock` gives seconds since 1970; it is the history's only clock.
    ReviewHistory(std::string path, std::function<double()> wallClock, double retention);

    void recordAnswer(GivenAnswer answer);

    // The record numbers in practice order; nullopt when the history cannot
    // be read, and the test then keeps its shuffled order.
    std::optional<std::vector<int>> practiceOrder(const std::string& student, const std::string& subject,
                                                  const std::vector<QuestionKey>& questions,
                                                  const std::function<float()>& randomFraction);

    // One line on what went wrong, or "" when nothing did.
    std::string report() const;

private:
    bool ready();

    std::string path_;
    std::function<double()> wallClock_;
    double retention_;
    HistoryStore store_;
    bool tried_ = false;
    std::string firstProblem_;
    int answersLost_ = 0;
};
