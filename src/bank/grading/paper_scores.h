// Graded paper tests written into the score log test.sco, in its own
// record layout, so that the score listing and progress show them beside
// review tests. Each test keeps a ledger of the sheets it has recorded, so
// that grading a sheet again never records it twice.
#pragma once

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "files/records.h"

struct PaperScore {
    std::string testId;
    std::string subject;      // the test's title (UTF-8), cut to the record's subject field
    std::string student;      // the number read from the sheet
    std::string name;         // UTF-8: from the roster, else the number
    int right = 0, questions = 0;
    std::time_t when = 0;     // the sheet's date: when its scan was made
};

// The record as certprep would write it for a test taken at `when`.
ScoreRecord paperScoreRecord(const PaperScore& score);

// Appends the sheets not recorded before; says on `err` what it passes
// over. Gives how many were written, or -1 when the log or a ledger cannot
// be written.
int recordPaperScores(const std::vector<PaperScore>& scores, std::ostream& out, std::ostream& err);
