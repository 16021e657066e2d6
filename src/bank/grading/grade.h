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
};

// 0 every sheet read cleanly, 1 a page skipped or a bubble flagged, 2 a
// scan or an output could not be read or written.
enum GradeStatus { kGradeOk = 0, kGradeProblems = 1, kGradeFailed = 2 };

int runGrade(const GradeOptions& options, std::ostream& out, std::ostream& err);

// One field of a CSV row, quoted when it must be.
std::string csvField(const std::string& text);
