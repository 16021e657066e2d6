// The scheduler against values worked out by hand from the published
// FSRS-6 formulas and default parameters (double precision, outside this
// code), and the rating of a timed answer.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "history/fsrs.h"

using fsrs::Rating;

namespace {

// One answer of a case: the days since the answer before it, and the rating as 1 to 4 (Again,
// Hard, Good, Easy), cast to Rating.
struct Answer {
    double daysSincePrevious;
    int rating;
};

}  // namespace

// Each case is replayed from its first answer and checked after its last one: stability,
// difficulty, and the intervals at 0.9 and 0.8 retention. At 0.9 the interval equals the stability
// in every row. At 0.8 it is about 3.316 times the stability, so 2.3065 gives 7.648261.
TEST(Fsrs, MatchesReferenceTable) {
    const struct {
        const char* name;
        std::vector<Answer> answers;
        double stability, difficulty, interval90, interval80;
    } cases[] = {
        {"first Again", {{0, 1}}, 0.212000, 6.413300, 0.212000, 0.702983},
        {"first Hard", {{0, 2}}, 1.293100, 5.112171, 1.293100, 4.287868},
        {"first Good", {{0, 3}}, 2.306500, 2.118104, 2.306500, 7.648261},
        {"first Easy", {{0, 4}}, 8.295600, 1.000000, 8.295600, 27.507876},
        {"Good, Good 3 days on", {{0, 3}, {3, 3}}, 13.826904, 2.111214, 13.826904, 45.849457},
        {"Good, Again 3 days on", {{0, 3}, {3, 1}}, 0.636851, 7.394503, 0.636851, 2.111771},
        {"Good, Hard 3 days on", {{0, 3}, {3, 2}}, 9.234871, 4.752858, 9.234871, 30.622460},
        {"Good, Easy 3 days on", {{0, 3}, {3, 4}}, 23.883064, 1.000000, 23.883064, 79.195280},
        {"Again, Good the same day", {{0, 1}, {0.01, 3}}, 0.246689, 6.402115, 0.246689, 0.818011},
        {"Good, Again the same day", {{0, 3}, {0.5, 1}}, 0.775084, 7.394503, 0.775084, 2.570147},
        {"four Goods spreading out", {{0, 3}, {2, 3}, {6, 3}, {15, 3}}, 81.145593, 2.097455, 81.145593, 269.075522},
        {"Easy, Again 30 days on", {{0, 4}, {30, 1}}, 1.666586, 7.026990, 1.666586, 5.526332},
        // Within a day a Hard keeps stability where it was, as Good and Easy
        // do; only Again lowers it.
        {"five same-day Hards", {{0, 2}, {0.01, 2}, {0.01, 2}, {0.01, 2}, {0.01, 2}}, 1.293100, 9.015327, 1.293100,
         4.287868},
        {"Good, Hard the same day", {{0, 3}, {0.2, 2}}, 2.306500, 4.752858, 2.306500, 7.648261},
        {"Again, Hard the same day", {{0, 1}, {0.1, 2}}, 0.212000, 7.604210, 0.212000, 0.702983},
        {"Hard, Again the same day", {{0, 2}, {0.1, 1}}, 0.451403, 8.378632, 0.451403, 1.496834},
    };
    for (const auto& c : cases) {
        // The first answer's days are never read, because firstState takes the rating alone.
        fsrs::MemoryState state = fsrs::firstState(static_cast<Rating>(c.answers[0].rating));
        for (size_t i = 1; i < c.answers.size(); ++i)
            state = fsrs::nextState(state, c.answers[i].daysSincePrevious, static_cast<Rating>(c.answers[i].rating));
        EXPECT_NEAR(state.stability, c.stability, 1e-5) << c.name;
        EXPECT_NEAR(state.difficulty, c.difficulty, 1e-5) << c.name;
        EXPECT_NEAR(fsrs::intervalDays(state.stability, 0.9), c.interval90, 1e-5) << c.name;
        EXPECT_NEAR(fsrs::intervalDays(state.stability, 0.8), c.interval80, 1e-5) << c.name;
    }
}

// Intervals stop at 36500 days. Stability 3929 at 0.7 gives 36492.2, just under, while 3939 would
// pass the limit and is cut. High retention makes the interval shorter than the stability, so
// 36500 at 0.99 gives only 2507.49.
TEST(Fsrs, NoIntervalPassesAHundredYears) {
    const struct { double stability, retention, interval; } cases[] = {
        {1000, 0.7, 9287.911182},  {3929, 0.7, 36492.203036},  {3939, 0.7, 36500},
        {36500, 0.7, 36500},       {36500, 0.9, 36500},       {36500, 0.99, 2507.491097},
        {7353.473804, 0.5, 36500}, {7353.473804, 0.9, 7353.473804},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(fsrs::intervalDays(c.stability, c.retention), c.interval, 1e-5)
            << c.stability << " at " << c.retention;
}

TEST(Fsrs, ForgettingCurvePassesNinetyPercentAtTheStability) {
    // retrievability takes elapsed days, then stability. Recall is full at zero days and exactly
    // 0.9 when the two are equal.
    EXPECT_NEAR(fsrs::retrievability(0, 10), 1.0, 1e-12);
    EXPECT_NEAR(fsrs::retrievability(3, 10), 0.961024269, 1e-8);
    EXPECT_NEAR(fsrs::retrievability(10, 10), 0.9, 1e-12);
    EXPECT_NEAR(fsrs::retrievability(30, 2.3065), 0.667526334, 1e-8);
    // A clock set back gives no recall above certainty.
    EXPECT_NEAR(fsrs::retrievability(-5, 10), 1.0, 1e-12);
}

TEST(Fsrs, RatesTimedAnswers) {
    constexpr double unknown = -1;  // too few right answers to know the student's pace
    const struct { bool right; double taken, allowed, usual; Rating rating; } cases[] = {
        {false, 1, 30, unknown, Rating::Again}, {false, 30, 30, unknown, Rating::Again},
        {false, 2, 120, 10, Rating::Again},     {true, 0.5, 120, unknown, Rating::Good},
        {true, 10, 30, unknown, Rating::Good},  {true, 26.9, 30, unknown, Rating::Good},
        {true, 27, 30, unknown, Rating::Hard},  {true, 0.95, 1, unknown, Rating::Hard},
        {true, 20, 120, 10, Rating::Good},      {true, 20.5, 120, 10, Rating::Hard},
        {true, 1, 120, 0.4, Rating::Hard},      {true, 108, 120, 100, Rating::Hard},
        {true, 50, 120, 30, Rating::Good},
    };
    for (const auto& c : cases) {
        // A negative usual time stands for no known pace and becomes nullopt.
        auto usual = c.usual < 0 ? std::nullopt : std::optional<double>(c.usual);
        EXPECT_EQ(fsrs::rateAnswer(c.right, c.taken, c.allowed, usual), c.rating)
            << c.right << " in " << c.taken << " of " << c.allowed << ", usually " << c.usual;
    }
}

// Unset or empty gives the 0.9 default, and a number from 0.5 to 0.99 inclusive is taken. Anything
// else is refused, including trailing text, nan, inf and a lone space.
TEST(Fsrs, RetentionSettingIsAFractionOrRefused) {
    const struct { const char* text; double retention; } cases[] = {
        {nullptr, 0.9}, {"", 0.9},     {"0.85", 0.85},  {"0.97", 0.97}, {"0.5", 0.5},  {"0.99", 0.99},
        {"1", -1},      {"0", -1},     {"-0.5", -1},    {"0.8x", -1},   {"nan", -1},   {"0.49", -1},
        {"0.995", -1},  {"0.01", -1},  {"1e-300", -1},  {"inf", -1},    {" ", -1},
    };
    // value_or(-1) turns a refusal into a comparable -1, and a null setting is printed as (unset).
    for (const auto& c : cases)
        EXPECT_EQ(fsrs::retentionFromSetting(c.text).value_or(-1), c.retention) << (c.text ? c.text : "(unset)");
}
