// Calendar arithmetic and the texts of the date and time.
#include "platform/clock.h"

#include <cmath>
#include <cstdio>

long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

DateTime civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    DateTime t;
    t.year = static_cast<int>(y + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    return t;
}

FakeClock::FakeClock(DateTime start) { set(start); }

void FakeClock::set(DateTime when) {
    startDays_ = daysFromCivil(when.year, when.month, when.day);
    startSeconds_ = when.hour * 3600.0 + when.minute * 60.0 + when.second + when.hundredths / 100.0;
    elapsed_ = 0;
}

DateTime FakeClock::now() const {
    // Whole hundredths, so that the fake clock reads like the real one.
    long long total = std::llround(std::floor((startSeconds_ + elapsed_) * 100.0 + 1e-6));
    long long days = total / 8640000;
    long long rest = total % 8640000;
    DateTime t = civilFromDays(startDays_ + days);
    t.hour = static_cast<int>(rest / 360000);
    t.minute = static_cast<int>(rest / 6000 % 60);
    t.second = static_cast<int>(rest / 100 % 60);
    t.hundredths = static_cast<int>(rest % 100);
    return t;
}

float secondsSinceMidnight(const DateTime& t) {
    return static_cast<float>(t.hour * 3600 + t.minute * 60 + t.second + t.hundredths / 100.0);
}

std::string formatDate(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
    return buf;
}

std::string formatTime(const DateTime& t) {
    int total = t.hour * 3600 + t.minute * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
    total %= 86400;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    return buf;
}
