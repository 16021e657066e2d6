// FSRS-6 with its default parameters w0 to w20. The forgetting curve is a
// power law whose decay is w20; factor is chosen so that recall is exactly
// 90% when the elapsed time equals the stability.
#include "history/fsrs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fsrs {

namespace {

constexpr double w[21] = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                          0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                          1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

double decay() { return w[20]; }
double factor() { return std::pow(0.9, -1 / decay()) - 1; }

int grade(Rating r) { return static_cast<int>(r); }

double clampStability(double s) { return std::clamp(s, kMinStability, kMaxStability); }
double clampDifficulty(double d) { return std::clamp(d, 1.0, 10.0); }

double initialDifficulty(Rating r) { return w[4] - std::exp(w[5] * (grade(r) - 1)) + 1; }

// Harder ratings push difficulty up, less so the nearer it is to 10, and
// every answer pulls it a little towards the difficulty of a first Easy,
// so that no question stays stuck at the top.
double nextDifficulty(double d, Rating r) {
    double delta = -w[6] * (grade(r) - 3);
    double damped = d + delta * (10 - d) / 9;
    return clampDifficulty(w[7] * initialDifficulty(Rating::Easy) + (1 - w[7]) * damped);
}

double stabilityAfterRecall(MemoryState s, double recall, Rating r) {
    double hardPenalty = r == Rating::Hard ? w[15] : 1;
    double easyBonus = r == Rating::Easy ? w[16] : 1;
    double gain = std::exp(w[8]) * (11 - s.difficulty) * std::pow(s.stability, -w[9]) *
                  (std::exp(w[10] * (1 - recall)) - 1) * hardPenalty * easyBonus;
    return s.stability * (gain + 1);
}

// A lapse never leaves the memory stronger than a same-day Again would.
double stabilityAfterLapse(MemoryState s, double recall) {
    double after = w[11] * std::pow(s.difficulty, -w[12]) * (std::pow(s.stability + 1, w[13]) - 1) *
                   std::exp(w[14] * (1 - recall));
    return std::min(after, s.stability / std::exp(w[17] * w[18]));
}

// Only Again may lower stability within a day: a slow right answer is
// still a right one.
double stabilitySameDay(double stability, Rating r) {
    double increase = std::exp(w[17] * (grade(r) - 3 + w[18])) * std::pow(stability, -w[19]);
    if (r >= Rating::Hard) increase = std::max(increase, 1.0);
    return stability * increase;
}

}  // namespace

Rating rateAnswer(bool right, double secondsTaken, double secondsAllowed, std::optional<double> usualSeconds) {
    if (!right) return Rating::Again;
    if (secondsTaken >= secondsAllowed * 0.9) return Rating::Hard;
    if (usualSeconds && secondsTaken > 2 * *usualSeconds) return Rating::Hard;
    return Rating::Good;
}

MemoryState firstState(Rating rating) {
    return {clampStability(w[grade(rating) - 1]), clampDifficulty(initialDifficulty(rating))};
}

MemoryState nextState(MemoryState state, double elapsedDays, Rating rating) {
    state.stability = clampStability(state.stability);
    state.difficulty = clampDifficulty(state.difficulty);
    double stability;
    if (elapsedDays < 1) {
        stability = stabilitySameDay(state.stability, rating);
    } else {
        double recall = retrievability(elapsedDays, state.stability);
        stability = rating == Rating::Again ? stabilityAfterLapse(state, recall)
                                            : stabilityAfterRecall(state, recall, rating);
    }
    return {clampStability(stability), nextDifficulty(state.difficulty, rating)};
}

double retrievability(double elapsedDays, double stability) {
    double t = std::max(elapsedDays, 0.0);
    return std::pow(1 + factor() * t / clampStability(stability), -decay());
}

double intervalDays(double stability, double retention) {
    return std::min(clampStability(stability) / factor() * (std::pow(retention, -1 / decay()) - 1), kMaxIntervalDays);
}

std::optional<double> retentionFromSetting(const char* text) {
    if (text == nullptr || *text == '\0') return kDefaultRetention;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= kLowestRetention && value <= kHighestRetention)) return std::nullopt;
    return value;
}

}  // namespace fsrs
