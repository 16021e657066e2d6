// Opening late means a run that never takes a review test leaves no
// database behind, and a database made read-only mid-run costs only the
// answers that could not be written.
#include "history/review_history.h"

#include <utility>

ReviewHistory::ReviewHistory(std::string path, std::function<double()> wallClock, double retention)
    : path_(std::move(path)), wallClock_(std::move(wallClock)), retention_(retention) {}

bool ReviewHistory::ready() {
    if (!tried_) {
        tried_ = true;
        if (!store_.open(path_) && firstProblem_.empty()) firstProblem_ = store_.problem();
    }
    return store_.isOpen();
}

void ReviewHistory::recordAnswer(GivenAnswer answer) {
    answer.answeredAt = wallClock_();
    if (ready() && store_.recordAnswer(answer, retention_)) return;
    answersLost_ += 1;
    if (firstProblem_.empty()) firstProblem_ = store_.problem();
}

std::optional<std::vector<int>> ReviewHistory::practiceOrder(const std::string& student, const std::string& subject,
                                                             const std::vector<QuestionKey>& questions,
                                                             const std::function<float()>& randomFraction) {
    if (!ready()) return std::nullopt;
    auto rows = store_.memoryOf(studentKey(student), subject);
    if (!rows) {
        if (firstProblem_.empty()) firstProblem_ = store_.problem();
        return std::nullopt;
    }
    dueAtRetention(*rows, retention_);
    return ::practiceOrder(questions, *rows, wallClock_(), randomFraction);
}

std::string ReviewHistory::report() const {
    if (firstProblem_.empty()) return "";
    std::string line = "review history not kept: " + firstProblem_;
    if (answersLost_ > 0) line += " (" + std::to_string(answersLost_) + (answersLost_ == 1 ? " answer" : " answers") + " not recorded)";
    return line;
}
