// certprep-bank's commands over the review history certprep keeps in the
// current directory. The history is opened read-only: a report never
// creates or changes it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "bank/history_report.h"

struct HistoryOptions {
    std::string student;  // empty: every student
    std::string subject;  // empty: every subject
    bool csv = false;
    double now = 0;       // seconds since 1970
    double retention = 0.9;
    RecallHorizon horizon;  // when readiness is judged
};

// Every standing the review history holds under the filters, its predicted
// recall at `recallAt`; none when there is no history or it cannot be read,
// so a report goes on without it (a history that is there but unusable is
// said on `err`).
std::vector<StandingLine> standingsIfAny(const std::string& student, const std::string& subject, double now,
                                         double retention, double recallAt, std::ostream& err);

int runDue(const HistoryOptions& options, std::ostream& out, std::ostream& err);
int runHistory(const HistoryOptions& options, std::ostream& out, std::ostream& err);
