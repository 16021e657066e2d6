// The review history as certprep-bank shows it: per student and subject
// what is due, in learning and known, what falls due in the coming week,
// every answer as CSV, and the share of a subject a student is predicted
// to recall on the exam day or a week from now. Names and subjects are
// stored as typed (in the stored code page) and shown as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "history/history_store.h"
#include "history/schedule.h"

struct StandingLine {
    std::string student, subject;  // UTF-8
    Standing standing;
};

// The moment whose recall says whether a student is ready: the start of the
// exam day when one is given (now, on the day itself), else a week on.
struct RecallHorizon {
    double at = 0;         // seconds since 1970
    std::string examDate;  // "YYYY-MM-DD"; empty when no exam day was given
};
constexpr double kRecallWeekAhead = 7 * 86400;

// The horizon from an exam date's text ("" for none): false, with the
// reason in `problem`, when it is no day of the calendar or lies in the past.
bool recallHorizon(const std::string& examDate, double now, RecallHorizon& horizon, std::string& problem);

// The ends of today and of the six days after it, local time: the days the
// `due` forecast counts.
std::vector<double> forecastDays(double now);

// Every student and subject in the history, with `studentFilter` and
// `subjectFilter` (empty: all) applied, the standing worked against the
// subjects' question files in the current directory as they are now.
// False when the history cannot be read; store.problem() says why.
bool standingLines(HistoryStore& store, const std::string& studentFilter, const std::string& subjectFilter,
                   double now, double retention, std::vector<StandingLine>& lines, const Outlook& outlook = {});

// The `due` report: counts, the share recalled at the horizon and the next
// time something falls due; then how many fall due on each day of
// `dayEnds`, and a legend.
std::string dueTable(const std::vector<StandingLine>& lines, double now, const RecallHorizon& horizon,
                     const std::vector<double>& dayEnds);

// "in 45 min", "in 5 h", "in 3 days".
std::string timeUntil(double seconds);

// "2027-01-15 09:00" in local time; "never" past the year 9999.
std::string localTime(double when);

// One answer a line: when (local time), who, which question, how; under
// its header row.
std::string historyTextHeader();
std::string historyTextRow(const LoggedAnswer& a);

std::string historyCsvHeader();
std::string historyCsvRow(const LoggedAnswer& a);
