// certprep-bank grade: scanned answer sheets in, a CSV of answers and
// scores out, with optional annotated images and item analysis.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct GradeOptions {
    std::vector<std::string> scans;
    std::string csv;          // standard output when empty
    std::string annotateDir;  // none when empty
    std::string report;       // item analysis as PDF, none when empty
    std::string reportCsv;    // item analysis as CSV, none when empty
    char reportVersion = 'A'; // the version whose numbers and letters the item analysis uses
    std::string roster;       // a CSV of student numbers and names, none when empty
    std::string gradebook;    // a CSV for a learning platform's gradebook, none when empty
    bool record = false;      // add each sheet's score to the score log test.sco
};

// 0 every sheet read cleanly, 1 a page skipped or a bubble flagged, 2 a
// scan or an output could not be read or written.
enum GradeStatus { kGradeOk = 0, kGradeProblems = 1, kGradeFailed = 2 };

int runGrade(const GradeOptions& options, std::ostream& out, std::ostream& err);
