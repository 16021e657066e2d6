// Opening late means a run that never takes a review test leaves no
// database behind, and a database made read-only mid-run costs only the
// answers that could not be written.
#include "history/review_history.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

// The student's day starts at local midnight: new questions seen before
// then no longer count against today's allowance.
double startOfLocalDay(double now) {
    std::time_t t = static_cast<std::time_t>(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // Setting tm_isdst to -1 lets mktime work out whether daylight saving applies at that
    // midnight, so a day whose midnight falls under a different offset still maps to its true
    // local midnight.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

}  // namespace

// The end pointer checks reject text with no digits and trailing text such as "5x". Values are
// checked against 0 to 1000 before narrowing to int, so "-3" and "2000" give nullopt while "12"
// gives 12.
std::optional<int> newPerDayFromSetting(const char* text) {
    if (text == nullptr || *text == '\0') return kDefaultNewPerDay;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000) return std::nullopt;
    return static_cast<int>(value);
}

ReviewHistory::ReviewHistory(std::string path, std::function<double()> wallClock, double retention, int newPerDay)
    : path_(std::move(path)), wallClock_(std::move(wallClock)), retention_(retention), newPerDay_(newPerDay) {}

// tried_ is set before the open attempt, so a failed open is made only once. Later calls just see
// isOpen() false and note nothing new.
bool ReviewHistory::ready() {
    if (!tried_) {
        tried_ = true;
        if (!store_.open(path_)) note(store_.problem());
    }
    return store_.isOpen();
}

// Only the first problem is kept, so report() names the failure that started the trouble rather
// than its later echoes.
void ReviewHistory::note(const std::string& problem) {
    if (firstProblem_.empty()) firstProblem_ = problem;
}

void ReviewHistory::recordAnswer(GivenAnswer answer) {
    // The store's time always comes from the history's clock, whatever answeredAt the caller
    // filled in.
    answer.answeredAt = wallClock_();
    if (ready() && store_.recordAnswer(answer, retention_)) return;
    answersLost_ += 1;
    note(store_.problem());
}

std::optional<PracticePlan> ReviewHistory::practicePlan(const std::string& student, const std::string& subject) {
    if (!ready()) return std::nullopt;
    PracticePlan plan;
    plan.now = wallClock_();
    const std::string key = studentKey(student);
    auto rows = store_.memoryOf(key, subject);
    // The count of questions seen today is read only when the memory rows were read. Either
    // failure gives nullopt with the store's problem noted.
    auto seenToday = rows ? store_.firstAnsweredSince(key, subject, startOfLocalDay(plan.now)) : std::nullopt;
    if (!rows || !seenToday) {
        note(store_.problem());
        return std::nullopt;
    }
    plan.rows = std::move(*rows);
    dueAtRetention(plan.rows, retention_);
    // A student past the allowance gets 0, not a negative number: 10 allowed with 12 already seen
    // gives max(0, -2) = 0.
    plan.newLeftToday = std::max(0, newPerDay_ - *seenToday);
    return plan;
}

std::optional<std::vector<int>> ReviewHistory::practiceOrder(const std::string& student, const std::string& subject,
                                                             const std::vector<QuestionKey>& questions,
                                                             const std::function<float()>& randomFraction) {
    auto plan = practicePlan(student, subject);
    if (!plan) return std::nullopt;
    // The leading :: picks the free function declared in schedule.h rather than this member.
    return ::practiceOrder(questions, plan->rows, plan->now, randomFraction);
}

std::string ReviewHistory::report() const {
    if (firstProblem_.empty()) return "";
    std::string line = "review history not kept: " + firstProblem_;
    // The count is added only when some answer was lost, for example "review history not kept: X
    // (3 answers not recorded)".
    if (answersLost_ > 0) line += " (" + std::to_string(answersLost_) + (answersLost_ == 1 ? " answer" : " answers") + " not recorded)";
    return line;
}
