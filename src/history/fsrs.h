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

// How an answer in a timed test rates: wrong or timed out is Again; right
// is Easy within the first third of the limit, Hard in its last tenth, and
// Good between.
Rating rateAnswer(bool right, double secondsTaken, double secondsAllowed);

// The state after the first answer ever given to a question.
MemoryState firstState(Rating rating);

// The state after an answer given `elapsedDays` after the previous one.
// Under a day apart counts as the same sitting, where recall says little
// about long-term memory and only the short-term change applies.
MemoryState nextState(MemoryState state, double elapsedDays, Rating rating);

// The chance of recall `elapsedDays` after the last answer.
double retrievability(double elapsedDays, double stability);

// Days after the last answer at which recall has fallen to `retention`.
double intervalDays(double stability, double retention);

// The desired retention from its setting's text: the default when the text
// is missing, nullopt when it is not a number strictly between 0 and 1.
std::optional<double> retentionFromSetting(const char* text);

}  // namespace fsrs
