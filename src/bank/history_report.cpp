// Reports over the review history. The current question files decide what
// counts: a question edited or moved since it was answered is unseen again,
// as it is in practice.
#include "bank/history_report.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "bank/formats/formats.h"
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

std::string localTime(double when) {
    std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

std::string utcTime(double when) {
    std::time_t t = static_cast<std::time_t>(std::floor(when));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

bool standingLines(HistoryStore& store, const std::string& studentFilter, const std::string& subjectFilter,
                   double now, double retention, std::vector<StandingLine>& lines) {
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
        lines.push_back({shown(pair.name), shown(pair.subject), standingOf(known->second, *rows, now)});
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

std::string dueTable(const std::vector<StandingLine>& lines, double now) {
    std::string out = "Student               Subject    Due  Learning  Known  Unseen  Today  Next due\n";
    out += std::string(95, '-') + "\n";
    for (const auto& line : lines) {
        const Standing& s = line.standing;
        char numbers[80];
        std::snprintf(numbers, sizeof numbers, "%4d  %8d  %5d  %6d  %4.0f%%  ", s.due, s.learning, s.known, s.unseen,
                      s.recalledShare * 100);
        std::string next = s.nextDue == 0 ? "-" : localTime(s.nextDue) + " (" + timeUntil(s.nextDue - now) + ")";
        out += padded(line.student, 22) + padded(line.subject, 9) + numbers + next + "\n";
    }
    return out;
}

std::string recallTable(const std::vector<StandingLine>& lines) {
    std::string out;
    for (const auto& line : lines) {
        char share[16];
        std::snprintf(share, sizeof share, "%3.0f%%", line.standing.recalledShare * 100);
        out += padded(line.student, 22) + padded(line.subject, 9) + share + " recalled today\n";
    }
    return out;
}

std::string historyTextRow(const LoggedAnswer& a) {
    const GivenAnswer& g = a.given;
    char rest[96];
    std::snprintf(rest, sizeof rest, "%4d  %-2s %-5s %6.1f s", g.question.record,
                  g.choice.empty() ? "-" : shown(g.choice).c_str(), g.right ? "right" : "wrong", g.secondsTaken);
    return localTime(g.answeredAt) + "  " + padded(shown(g.student), 22) + padded(shown(g.subject), 9) +
           rest + "\n";
}

std::string historyCsvHeader() {
    return "student,subject,record,question_hash,answered_at,choice,right,seconds,seconds_allowed,rating\r\n";
}

std::string historyCsvRow(const LoggedAnswer& a) {
    const GivenAnswer& g = a.given;
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.2f,%g", g.secondsTaken, g.secondsAllowed);
    return csvQuoted(shown(g.student)) + "," + csvQuoted(shown(g.subject)) + "," +
           std::to_string(g.question.record) + "," + g.question.hash + "," + utcTime(g.answeredAt) + "," +
           csvQuoted(shown(g.choice)) + "," + (g.right ? "1" : "0") + "," + seconds + "," +
           std::to_string(a.rating) + "\r\n";
}
