// Time as the program sees it: the date and the time of day to hundredths
// of a second, plus a monotonic count for timing that must not jump at
// midnight or when the wall clock is set.
#pragma once

#include <string>

struct DateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    virtual double monotonicSeconds() const = 0;
};

// A clock that moves only when told to, for tests.
class FakeClock : public Clock {
public:
    // Starts at the given local date and time.
    explicit FakeClock(DateTime start = {2026, 3, 14, 9, 30, 0, 0});
    DateTime now() const override;
    double monotonicSeconds() const override { return elapsed_; }
    void advance(double seconds) { elapsed_ += seconds; }
    void set(DateTime when);

private:
    long long startDays_ = 0;     // days since 1970-01-01 of the start date
    double startSeconds_ = 0;     // seconds since midnight at the start
    double elapsed_ = 0;
};

// Days from the civil date, and back (proleptic Gregorian).
long long daysFromCivil(int year, int month, int day);
DateTime civilFromDays(long long days);

// Seconds since midnight, hundredths included.
float secondsSinceMidnight(const DateTime& t);
// mm-dd-yyyy
std::string formatDate(const DateTime& t);
// hh:mm:ss, the seconds rounded (50 hundredths and more count up)
std::string formatTime(const DateTime& t);
