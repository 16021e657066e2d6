// Reports over the review history. The current question files decide what
// counts: a question edited or moved since it was answered is unseen again,
// as it is in practice.
#include "bank/history_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "bank/formats/formats.h"
#include "files/csv_cells.h"
#include "files/data_files.h"
#include "files/subject_pair.h"
#include "platform/code_page.h"

namespace {

// The subject's questions now; none when its files cannot be read.
std::vector<QuestionKey> currentQuestions(const std::string& subject) {
    if (!isSafeBaseName(subject)) return {};
    SubjectPair pair;
    if (!pair.open(subject, nullptr)) return {};
    return questionKeys(pair.questionBytes(), pair.answerBytes(), pair.longEntries());
}

// Names, subjects and choices are kept as certprep stored them: in the
// stored code page, shown through it as the screens show them.
std::string shown(const std::string& stored) { return storedCodePage().decode(stored); }

std::string padded(const std::string& utf8, size_t width) {
    size_t glyphs = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++glyphs;
    return glyphs >= width ? utf8 + " " : utf8 + std::string(width - glyphs, ' ');
}

// The first moment of the year 10000. Past it (a value planted in the
// database, say) a date says nothing a student can use.
constexpr double kYear10000 = 253402300800;
constexpr double kYearOne = -62135596800;

std::string formatTime(double when, bool utc, const char* format) {
    if (!(when >= kYearOne && when < kYear10000)) return "never";
    std::time_t t = static_cast<std::time_t>(std::floor(when));
    std::tm tm{};
    if ((utc ? gmtime_r(&t, &tm) : localtime_r(&t, &tm)) == nullptr || tm.tm_year + 1900 > 9999) return "never";
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

std::string utcTime(double when) { return formatTime(when, true, "%Y-%m-%dT%H:%M:%SZ"); }

// Local midnight `days` days after the start of the day holding `now`.
double localMidnight(double now, int days) {
    std::time_t t = static_cast<std::time_t>(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_mday += days;
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100);
    return text;
}

}  // namespace

std::string localTime(double when) { return formatTime(when, false, "%Y-%m-%d %H:%M"); }

bool recallHorizon(const std::string& examDate, double now, RecallHorizon& horizon, std::string& problem) {
    horizon = {};
    if (examDate.empty()) {
        horizon.at = now + kRecallWeekAhead;
        return true;
    }
    int year = 0, month = 0, day = 0;
    bool digits = examDate.size() == 10 && examDate[4] == '-' && examDate[7] == '-';
    for (size_t k = 0; digits && k < examDate.size(); ++k)
        digits = k == 4 || k == 7 || (examDate[k] >= '0' && examDate[k] <= '9');
    std::tm tm{};
    std::time_t start = -1;
    if (digits && std::sscanf(examDate.c_str(), "%4d-%2d-%2d", &year, &month, &day) == 3) {
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_isdst = -1;
        start = std::mktime(&tm);
    }
    // mktime carries a 31st of April into May: such a day is no day.
    if (start == -1 || tm.tm_year != year - 1900 || tm.tm_mon != month - 1 || tm.tm_mday != day) {
        problem = "the exam date \"" + examDate + "\" is no day of the calendar: give it as YYYY-MM-DD";
        return false;
    }
    if (localMidnight(static_cast<double>(start), 1) <= now) {
        problem = "the exam date " + examDate + " has passed: give the day of the exam, today or later";
        return false;
    }
    horizon.at = std::max(now, static_cast<double>(start));
    horizon.examDate = examDate;
    return true;
}

std::vector<double> forecastDays(double now) {
    std::vector<double> ends;
    for (int day = 1; day <= 7; ++day) ends.push_back(localMidnight(now, day));
    return ends;
}

bool standingLines(HistoryStore& store, const std::string& studentFilter, const std::string& subjectFilter,
                   double now, double retention, std::vector<StandingLine>& lines, const Outlook& outlook) {
    auto pairs = store.studentSubjects();
    if (!pairs) return false;
    const std::string wantedStudent = studentKey(storedCodePage().encode(studentFilter));
    const std::string wantedSubject = studentKey(storedCodePage().encode(subjectFilter));
    std::map<std::string, std::vector<QuestionKey>> questionsOf;
    for (const auto& pair : *pairs) {
        if (!wantedStudent.empty() && pair.key != wantedStudent) continue;
        if (!wantedSubject.empty() && studentKey(pair.subject) != wantedSubject) continue;
        auto rows = store.memoryOf(pair.key, pair.subject);
        if (!rows) return false;
        dueAtRetention(*rows, retention);
        auto known = questionsOf.find(pair.subject);
        if (known == questionsOf.end()) known = questionsOf.emplace(pair.subject, currentQuestions(pair.subject)).first;
        lines.push_back({shown(pair.name), shown(pair.subject), standingOf(known->second, *rows, now, outlook)});
    }
    return true;
}

std::string timeUntil(double seconds) {
    const double minutes = std::ceil(seconds / 60);
    if (minutes < 60) return "in " + std::to_string(static_cast<long>(minutes)) + " min";
    const double hours = std::round(seconds / 3600);
    if (hours < 48) return "in " + std::to_string(static_cast<long>(hours)) + " h";
    return "in " + std::to_string(static_cast<long>(std::round(seconds / 86400))) + " days";
}

std::string dueTable(const std::vector<StandingLine>& lines, double now, const RecallHorizon& horizon,
                     const std::vector<double>& dayEnds) {
    const bool exam = !horizon.examDate.empty();
    char columns[96];
    std::snprintf(columns, sizeof columns, "%4s  %8s  %5s  %6s  %9s  ", "Due", "Learning", "Known", "Unseen",
                  exam ? "Exam day" : "In 7 days");
    std::string out = padded("Student", 22) + padded("Subject", 9) + columns + "Next due\n";
    out += std::string(100, '-') + "\n";
    for (const auto& line : lines) {
        const Standing& s = line.standing;
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%4d  %8d  %5d  %6d  %9s  ", s.due, s.learning, s.known, s.unseen,
                      percent(s.recalledThen).c_str());
        std::string next = s.nextDue == 0 ? "-" : localTime(s.nextDue);
        if (next != "-" && next != "never") next += " (" + timeUntil(s.nextDue - now) + ")";
        out += padded(line.student, 22) + padded(line.subject, 9) + numbers + next + "\n";
    }
    // What the coming week holds, if nothing is answered before: the first
    // column is the rest of today.
    out += "\n" + padded("Falling due", 22) + padded("Subject", 9);
    for (size_t day = 0; day < dayEnds.size(); ++day) {
        char label[16];
        std::snprintf(label, sizeof label, "%8s",
                      day == 0 ? "Today" : formatTime(dayEnds[day] - 1, false, "%a %d").c_str());
        out += label;
    }
    out += "\n";
    for (const auto& line : lines) {
        out += padded(line.student, 22) + padded(line.subject, 9);
        for (int count : line.standing.fallingDue) {
            char cell[16];
            std::snprintf(cell, sizeof cell, "%8d", count);
            out += cell;
        }
        out += "\n";
    }
    out += "\nDue: to answer now. Learning: answered, expected to last 21 days or less. Known: expected to last "
           "longer. Unseen: never answered.\n";
    if (exam)
        out += "Exam day: the share of the subject predicted to be recalled on " + horizon.examDate +
               (horizon.at <= now ? " (today)" : " (" + timeUntil(horizon.at - now) + ")") +
               " without more practice; unseen questions count as not known.\n";
    else
        out += "In 7 days: the share of the subject predicted to be recalled a week from now without more practice; "
               "unseen questions count as not known. --exam-date YYYY-MM-DD looks ahead to the exam instead.\n";
    return out;
}

std::string historyTextHeader() {
    char rest[96];
    std::snprintf(rest, sizeof rest, "%6s  %-3s  %-6s  %9s  %s", "Record", "Key", "Result", "Time", "Asked in");
    return padded("When", 18) + padded("Student", 22) + padded("Subject", 9) + rest + "\n";
}

std::string historyTextRow(const LoggedAnswer& a) {
    const GivenAnswer& g = a.given;
    char rest[96];
    std::snprintf(rest, sizeof rest, "%6d  %-3s  %-6s  %7.1f s  %s", g.question.record,
                  g.choice.empty() ? "-" : shown(g.choice).c_str(), g.right ? "right" : "wrong", g.secondsTaken,
                  g.review ? "review" : "test");
    return padded(localTime(g.answeredAt), 18) + padded(shown(g.student), 22) + padded(shown(g.subject), 9) + rest +
           "\n";
}

std::string historyCsvHeader() {
    return "student,subject,record,question_hash,answered_at,choice,right,seconds,seconds_allowed,rating,asked_in\r\n";
}

std::string historyCsvRow(const LoggedAnswer& a) {
    const GivenAnswer& g = a.given;
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.2f,%g", g.secondsTaken, g.secondsAllowed);
    // The hash is read back from certprep.db like the names, and shown the
    // same way: a planted value must not act on the terminal.
    return csvText(shown(g.student)) + "," + csvText(shown(g.subject)) + "," +
           std::to_string(g.question.record) + "," + csvText(shown(g.question.hash)) + "," + utcTime(g.answeredAt) +
           "," + csvText(shown(g.choice)) + "," + (g.right ? "1" : "0") + "," + seconds + "," +
           std::to_string(a.rating) + "," + (g.review ? "review" : "test") + "\r\n";
}
