// The score log test.sco as text: a table like certprep's own listing, or
// CSV for a spreadsheet, of all its tests or those of one student or
// subject.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/records.h"

// Which tests to show; an empty name takes every one. Names match the
// stored ones without their blank fill and in any letter case, as
// certprep finds subjects.
struct ScoreFilter {
    std::string student;
    std::string subject;
    bool takes(const ScoreRecord& record) const;
};

// Every whole record of the log, oldest first, that the filter takes; a
// partial record at the end is left out.
std::vector<ScoreRecord> scoreRecords(std::string_view log, const ScoreFilter& filter = {});

// Text fields are UTF-8. The table shows dates as the log holds them
// (MM-DD-YYYY); CSV as YYYY-MM-DD, which spreadsheets sort and read.
std::string scoreTable(std::string_view log, const ScoreFilter& filter = {});
std::string scoreCsv(std::string_view log, const ScoreFilter& filter = {});

// "03-14-2026" as "2026-03-14"; anything else as it stands, blanks trimmed.
std::string isoDate(const std::string& logDate);
