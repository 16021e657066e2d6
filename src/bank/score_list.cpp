// One line per ScoreRecord.
#include "bank/score_list.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "bank/formats/formats.h"
#include "files/csv_cells.h"
#include "files/records.h"
#include "history/schedule.h"
#include "platform/code_page.h"

namespace {

// The review history's rule for telling students apart, so that every
// report gathers the same answers and tests under one name.
bool sameName(const std::string& stored, const std::string& wanted) {
    // The stored name is trimmed of its blank fill first; the wanted name goes to studentKey as it
    // was given.
    return studentKey(trimField(stored)) == studentKey(wanted);
}

// A field shown whole, blank fill included, so the columns line up.
std::string shown(const std::string& field) { return storedCodePage().decode(field); }
// The CSV uses trimmed fields, while the table uses whole ones through shown().
std::string trimmed(const std::string& field) { return storedCodePage().decode(trimField(field)); }

}  // namespace

// Both conditions must hold, and an empty name drops its condition, so a default filter takes
// every record.
bool ScoreFilter::takes(const ScoreRecord& record) const {
    // A name typed on the command line is UTF-8; the log holds the stored code page.
    return (student.empty() || sameName(record.takerName, storedCodePage().encode(student))) &&
           (subject.empty() || sameName(record.subjectName, storedCodePage().encode(subject)));
}

std::vector<ScoreRecord> scoreRecords(std::string_view log, const ScoreFilter& filter) {
    std::vector<ScoreRecord> records;
    // at + kLength <= size keeps each substr a whole record, so bytes for two and a half records
    // give two.
    for (size_t at = 0; at + ScoreRecord::kLength <= log.size(); at += ScoreRecord::kLength) {
        ScoreRecord record = ScoreRecord::decode(log.substr(at, ScoreRecord::kLength));
        if (filter.takes(record)) records.push_back(record);
    }
    return records;
}

std::string isoDate(const std::string& logDate) {
    std::string date = trimField(logDate);
    auto digits = [&](size_t from, size_t count) {
        for (size_t k = from; k < from + count; ++k)
            if (!std::isdigit(static_cast<unsigned char>(date[k]))) return false;
        return true;
    };
    // Accepted only in the exact shape MM-DD-YYYY; the size check comes first, so digits() never
    // indexes past the end of a shorter string.
    if (date.size() != 10 || date[2] != '-' || date[5] != '-' || !digits(0, 2) || !digits(3, 2) || !digits(6, 4))
        return date;
    // "03-14-2026" gives substr(6, 4) = "2026", then substr(0, 2) = "03", then substr(3, 2) =
    // "14".
    return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

std::string scoreTable(std::string_view log, const ScoreFilter& filter) {
    // The columns are fixed; each text field is shown with its blank fill, so it lines up under
    // the header.
    std::string out = "Date         Time       Test Taker            Subject     #Ans Rght  Scr Secs\n";
    out += std::string(77, '-') + "\n";
    for (const ScoreRecord& r : scoreRecords(log, filter)) {
        char numbers[64];
        // Each count is right-aligned in four columns, and a value above 9999 widens its column.
        std::snprintf(numbers, sizeof numbers, "    %4d %4d %4d %4d", r.questionCount, r.rightCount, r.scorePercent,
                      r.elapsedSeconds);
        out += shown(r.testDate) + "   " + shown(r.testTime) + "   " + shown(r.takerName) + "  " + shown(r.subjectName) +
               numbers + "\n";
    }
    return out;
}

std::string scoreCsv(std::string_view log, const ScoreFilter& filter) {
    // CRLF line ends; text fields go through csvText, while numbers go out as they are.
    std::string out = "date,time,taker,subject,questions,right,score,seconds\r\n";
    for (const ScoreRecord& r : scoreRecords(log, filter)) {
        // isoDate reorders the stored bytes before the date is decoded to UTF-8.
        out += csvText(storedCodePage().decode(isoDate(r.testDate))) + "," + csvText(trimmed(r.testTime)) + "," +
               csvText(trimmed(r.takerName)) + "," + csvText(trimmed(r.subjectName)) + "," +
               std::to_string(r.questionCount) + "," + std::to_string(r.rightCount) + "," +
               std::to_string(r.scorePercent) + "," + std::to_string(r.elapsedSeconds) + "\r\n";
    }
    return out;
}
