// certprep-bank's commands over the review history certprep keeps in the
// current directory. The history is opened read-only: a report never
// creates or changes it.
#pragma once

#include <ostream>
#include <string>

struct HistoryOptions {
    std::string student;  // empty: every student
    std::string subject;  // empty: every subject
    bool csv = false;
    double now = 0;       // seconds since 1970
    double retention = 0.9;
};

int runDue(const HistoryOptions& options, std::ostream& out, std::ostream& err);
int runHistory(const HistoryOptions& options, std::ostream& out, std::ostream& err);
