// The memory model that schedules practice: each (student, question) pair
// carries a stability (days until recall falls to 90%) and a difficulty
// (1 to 10), moved by every answer after the FSRS-6 formulas with their
// published default parameters. Pure functions of numbers; time comes in as
// elapsed days, never from a clock.
#pragma once

#include <optional>

namespace fsrs {

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct MemoryState {
    double stability = 0;   // days
    double difficulty = 0;  // 1 (easy) to 10 (hard)
};

constexpr double kDefaultRetention = 0.9;
// Below half, a question would fall due only once it is more likely
// forgotten than not; above 0.99 it would fall due again within minutes.
constexpr double kLowestRetention = 0.5;
constexpr double kHighestRetention = 0.99;
// No question waits longer than a hundred years, whatever the retention.
constexpr double kMaxIntervalDays = 36500;

// How an answer in a timed test rates. Wrong or timed out is Again. A right
// answer to a multiple-choice question may be a lucky guess, so it is Good,
// never Easy; it is Hard when it took clearly longer than the student
// usually takes (over twice `usualSeconds`, the median of their right
// answers in the subject, when there are enough of them to tell) or came in
// the last tenth of the limit.
Rating rateAnswer(bool right, double secondsTaken, double secondsAllowed, std::optional<double> usualSeconds = {});

// The state after the first answer ever given to a question.
MemoryState firstState(Rating rating);

// The state after an answer given `elapsedDays` after the previous one.
// Under a day apart counts as the same sitting, where recall says little
// about long-term memory and only the short-term change applies.
MemoryState nextState(MemoryState state, double elapsedDays, Rating rating);

// The chance of recall `elapsedDays` after the last answer.
double retrievability(double elapsedDays, double stability);

// Days after the last answer at which recall has fallen to `retention`, at
// most kMaxIntervalDays.
double intervalDays(double stability, double retention);

// The desired retention from its setting's text: the default when the text
// is missing, nullopt when it is not a number from kLowestRetention to
// kHighestRetention.
std::optional<double> retentionFromSetting(const char* text);
// What to say when the setting is refused.
constexpr const char* kRetentionRange = "CERTPREP_RETENTION must be a number from 0.5 to 0.99";

}  // namespace fsrs
