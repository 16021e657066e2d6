// A class roster for grading: student numbers with names, read from a CSV
// a teacher keeps (number, name, any other columns), and the gradebook a
// learning platform imports, built from the graded sheets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RosterEntry {
    std::string number;                 // as written in the roster
    std::string name;                   // UTF-8 as the file has it
    std::vector<std::string> others;    // the further columns, kept as they are
};

struct Roster {
    std::vector<std::string> otherHeads;    // names of the further columns; "" when the file has no header
    std::vector<RosterEntry> entries;
    // The entry for a number read from a sheet; nullptr when none.
    const RosterEntry* find(std::string_view sheetNumber) const;
};

// The separator is a comma, a semicolon or a tab, whichever the first row
// has most of. A first row whose first cell holds no digit is a header.
// nullopt and why when no row holds a number and a name.
std::optional<Roster> readRoster(std::string_view text, std::string* problem);

// A number as the grid or a roster gives it, for comparing: blanks and
// unmarked columns at its ends gone, leading zeros gone. Empty when it is
// no number (several marks, a gap inside).
std::string studentNumberKey(std::string_view number);

// One graded sheet as the gradebook needs it.
struct GradebookSheet {
    std::string student;     // the number read from the sheet
    int test = 0;            // index into the tests' headings
    int right = 0;
};

// One row per student (the roster's order, then numbers not on it), one
// column per test, each cell the number right out of the heading's
// maximum: ID number, Full name, the roster's other columns, the tests.
std::string gradebookCsv(const Roster& roster, const std::vector<std::string>& testHeads,
                         const std::vector<GradebookSheet>& sheets);
