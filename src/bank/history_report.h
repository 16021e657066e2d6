// The review history as certprep-bank shows it: per student and subject
// what is due, in learning and known, every answer as CSV, and the share
// of a subject a student is predicted to recall today. Names and subjects
// are stored as typed (in the stored code page) and shown as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "history/history_store.h"
#include "history/schedule.h"

struct StandingLine {
    std::string student, subject;  // UTF-8
    Standing standing;
};

// Every student and subject in the history, with `studentFilter` and
// `subjectFilter` (empty: all) applied, the standing worked against the
// subjects' question files in the current directory as they are now.
// False when the history cannot be read; store.problem() says why.
bool standingLines(HistoryStore& store, const std::string& studentFilter, const std::string& subjectFilter,
                   double now, double retention, std::vector<StandingLine>& lines);

// The `due` table: counts, the share recalled today and the next time
// something falls due.
std::string dueTable(const std::vector<StandingLine>& lines, double now);

// The share of each subject that each student should recall today, for the
// progress chart: "Ann Lee   alg       62%".
std::string recallTable(const std::vector<StandingLine>& lines);

// "in 45 min", "in 5 h", "in 3 days".
std::string timeUntil(double seconds);

// One answer a line: when (local time), who, which question, how.
std::string historyTextRow(const LoggedAnswer& a);

std::string historyCsvHeader();
std::string historyCsvRow(const LoggedAnswer& a);
