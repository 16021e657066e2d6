// One line per ScoreRecord.
#include "bank/score_list.h"

#include <cstdio>
#include <vector>

#include "bank/formats/formats.h"
#include "files/records.h"
#include "platform/cp437.h"

namespace {

std::vector<ScoreRecord> recordsOf(std::string_view log) {
    std::vector<ScoreRecord> records;
    for (size_t at = 0; at + ScoreRecord::kLength <= log.size(); at += ScoreRecord::kLength)
        records.push_back(ScoreRecord::decode(log.substr(at, ScoreRecord::kLength)));
    return records;
}

// A field shown whole, blank fill included, so the columns line up.
std::string shown(const std::string& field) { return cp437TextToUtf8(field); }
std::string trimmed(const std::string& field) { return cp437TextToUtf8(trimField(field)); }

}  // namespace

std::string scoreTable(std::string_view log) {
    std::string out = "Date         Time       Test Taker            Subject     #Ans Rght  Scr Secs\n";
    out += std::string(77, '-') + "\n";
    for (const ScoreRecord& r : recordsOf(log)) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "    %4d %4d %4d %4d", r.questionCount, r.rightCount, r.scorePercent,
                      r.elapsedSeconds);
        out += shown(r.testDate) + "   " + shown(r.testTime) + "   " + shown(r.takerName) + "  " + shown(r.subjectName) +
               numbers + "\n";
    }
    return out;
}

std::string scoreCsv(std::string_view log) {
    std::string out = "date,time,taker,subject,questions,right,score,seconds\r\n";
    for (const ScoreRecord& r : recordsOf(log)) {
        out += csvQuoted(trimmed(r.testDate)) + "," + csvQuoted(trimmed(r.testTime)) + "," +
               csvQuoted(trimmed(r.takerName)) + "," + csvQuoted(trimmed(r.subjectName)) + "," +
               std::to_string(r.questionCount) + "," + std::to_string(r.rightCount) + "," +
               std::to_string(r.scorePercent) + "," + std::to_string(r.elapsedSeconds) + "\r\n";
    }
    return out;
}
