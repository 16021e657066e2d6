// The two roundings of the system. Positions, indices, record numbers and
// 16-bit fields round an exact half to the even neighbour; masked numbers
// on screen and paper round it away from zero.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline double roundHalfEven(double value) {
    double lower = std::floor(value);
    double diff = value - lower;
    if (diff > 0.5) return lower + 1;
    if (diff < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

inline double roundHalfAway(double value) { return std::round(value); }

// A real stored into a 16-bit record field: rounded half to even, and held
// to the field's range so that a huge value cannot wrap round.
inline std::int16_t toInt16(double value) {
    if (std::isnan(value)) return 0;
    double r = roundHalfEven(value);
    if (r > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (r < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(r);
}

// A real used as a position, count or index, rounded and held inside int.
inline long toWhole(double value) {
    if (std::isnan(value)) return 0;
    double r = roundHalfEven(value);
    if (r > 2e9) return 2000000000L;
    if (r < -2e9) return -2000000000L;
    return static_cast<long>(r);
}
