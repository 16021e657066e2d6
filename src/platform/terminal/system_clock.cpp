/*
 * Reads the wall clock as local date and time down to hundredths, and a monotonic clock in seconds
 * for timing waits.
 */
#include "platform/terminal/system_clock.h"

#include <ctime>

DateTime SystemClock::now() const {
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm {};
    localtime_r(&ts.tv_sec, &tm);
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    // A leap second reads as 59, keeping seconds within 0 to 59.
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return t;
}

double SystemClock::monotonicSeconds() const {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}
