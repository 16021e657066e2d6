// certprep-bank's reports over the review history: the due table worked
// against the question files as they are now, the week ahead and the exam
// day, every answer as CSV with names shown as UTF-8, and no history file
// made where there was none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bank/commands.h"
#include "bank/history_commands.h"
#include "bank/history_report.h"
#include "history/history_store.h"
#include "support/bank_run.h"
#include "support/harness.h"

namespace {

constexpr double kDay = 86400;
constexpr double kStart = 1.8e9;  // 2027-01-15 08:00:00 UTC

void WriteSubject(const TempDir& dir, const std::string& secondText) {
    dir.write("alg.que", questionFileBytes({makeQuestion({"One"}), makeQuestion({secondText}), makeQuestion({"Three"})}));
    std::vector<AnswerRecord> answers(3, makeAnswer({"a", "b", "c", "d", "e"}, 1));
    dir.write("alg.ans", answerFileBytes(answers));
}

// The local time zone for one test, so that days and weekdays are known.
class Zone {
public:
    explicit Zone(const char* zone) {
        if (const char* was = std::getenv("TZ")) previous_ = was;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~Zone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100);
    return text;
}

void Answer(HistoryStore& store, const TempDir& dir, const std::string& student, int record, bool right,
            double at, double seconds = 0) {
    GivenAnswer a;
    a.student = student;
    a.subject = "alg";
    a.question = questionKeys(dir.read("alg.que"), dir.read("alg.ans"))[static_cast<size_t>(record - 1)];
    a.answeredAt = at;
    a.choice = right ? "A" : "";
    a.right = right;
    a.secondsTaken = seconds > 0 ? seconds : right ? 30 : 60;
    a.secondsAllowed = 60;
    ASSERT_TRUE(store.recordAnswer(a, 0.9)) << store.problem();
}

}  // namespace

TEST(HistoryReport, DueCountsAgainstTheQuestionsAsTheyAreNow) {
    TempDir dir;
    WriteSubject(dir, "Two");
    {
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        Answer(store, dir, "Jos\x82 Ruiz", 1, false, kStart);
        Answer(store, dir, "Jos\x82 Ruiz", 2, true, kStart);
        Answer(store, dir, "Kim", 3, true, kStart);
    }
    // Question 2 reworded since: José has not seen it in this form.
    WriteSubject(dir, "Two, reworded");
    std::ostringstream out, err;
    HistoryOptions options;
    options.student = "jos\xC3\xA9  ruiz";
    options.now = kStart + kDay;
    options.horizon.at = options.now + 7 * kDay;
    ASSERT_EQ(runDue(options, out, err), 0) << err.str();
    // Record 1 (wrong, stability 0.212 days) is the only one known; a week
    // on, a third of it is recalled as that one question would be.
    const double recall = fsrs::retrievability(8, 0.212) / 3;
    const std::string expected =
        "Student               Subject   Due  Learning  Known  Unseen  In 7 days  Next due\n" + std::string(100, '-') +
        "\nJos\xC3\xA9 Ruiz             alg         1         0      0       2  " + std::string(9 - Percent(recall).size(), ' ') +
        Percent(recall) + "  -\n";
    EXPECT_EQ(out.str().substr(0, expected.size()), expected) << out.str();

    std::vector<StandingLine> lines;
    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db", true));
    ASSERT_TRUE(standingLines(store, "", "ALG", kStart + 30, 0.9, lines));
    ASSERT_EQ(lines.size(), 2u);
    // Half a minute after the answers, each recalls the one question known.
    EXPECT_EQ(lines[0].student, "Jos\xC3\xA9 Ruiz");
    EXPECT_EQ(lines[1].student, "Kim");
    for (const auto& line : lines) EXPECT_NEAR(line.standing.recalledShare, 1.0 / 3, 1e-3) << line.student;
}

TEST(HistoryReport, HistoryAsCsvOneRowPerAnswer) {
    TempDir dir;
    WriteSubject(dir, "Two");
    {
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        Answer(store, dir, "Lee, Ann", 2, false, kStart + 0.75);
        Answer(store, dir, "Kim", 3, true, kStart + 61);
    }
    const std::string hash = questionKeys(dir.read("alg.que"), dir.read("alg.ans"))[1].hash;
    std::ostringstream out, err;
    HistoryOptions options;
    options.csv = true;
    options.student = "LEE, ANN";
    ASSERT_EQ(runHistory(options, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), historyCsvHeader() + "\"Lee, Ann\",alg,2," + hash + ",2027-01-15T08:00:00Z,,0,60.00,60,1,test\r\n");
    options.student.clear();
    std::ostringstream all;
    ASSERT_EQ(runHistory(options, all, err), 0) << err.str();
    EXPECT_NE(all.str().find("\r\nKim,alg,3,"), std::string::npos) << all.str();
    EXPECT_NE(all.str().find(",2027-01-15T08:01:01Z,A,1,30.00,60,3,test\r\n"), std::string::npos) << all.str();

    std::ostringstream text;
    options.csv = false;
    ASSERT_EQ(runHistory(options, text, err), 0) << err.str();
    EXPECT_EQ(text.str().substr(0, text.str().find('\n') + 1),
              "When              Student               Subject  Record  Key  Result       Time  Asked in\n")
        << text.str();
    EXPECT_NE(text.str().find("  Lee, Ann              alg           2  -    wrong      60.0 s  test\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("  Kim                   alg           3  A    right      30.0 s  test\n"), std::string::npos)
        << text.str();
}

// A history file is outside input: a row planted in it (a question hash
// that sets the terminal's title, a name that is a formula) reaches neither
// the terminal nor a spreadsheet as anything but text.
TEST(HistoryReport, PlantedValuesStayText) {
    TempDir dir;
    WriteSubject(dir, "Two");
    {
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        GivenAnswer a;
        a.student = "=HYPERLINK(\"//x.io\")";
        a.subject = "alg";
        a.question = {1, "\x1b]0;owned\x07\x1b[2J"};
        a.answeredAt = kStart;
        a.choice = "A";
        a.right = true;
        a.secondsTaken = 10;
        a.secondsAllowed = 60;
        ASSERT_TRUE(store.recordAnswer(a, 0.9)) << store.problem();
    }
    std::ostringstream out, err;
    HistoryOptions options;
    options.csv = true;
    ASSERT_EQ(runHistory(options, out, err), 0) << err.str();
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find('\x07'), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\r\n\"'=HYPERLINK(\"\"//x.io\"\")\",alg,1,"), std::string::npos) << out.str();
}

TEST(HistoryReport, NoHistoryIsSaidAndNotMade) {
    TempDir dir;
    for (auto* run : {&runDue, &runHistory}) {
        std::ostringstream out, err;
        EXPECT_EQ((*run)(HistoryOptions{}, out, err), 2);
        EXPECT_EQ(err.str(), "certprep-bank: no review history (certprep.db) here\n");
    }
    EXPECT_FALSE(dir.exists("certprep.db"));
}

TEST(HistoryReport, TimeUntilInWholeUnits) {
    const struct { double seconds; const char* shown; } cases[] = {
        {1, "in 1 min"},        {59 * 60, "in 59 min"},   {3600, "in 1 h"},
        {5.4 * 3600, "in 5 h"}, {47 * 3600, "in 47 h"},   {2 * kDay, "in 2 days"},
        {8.3 * kDay, "in 8 days"},
    };
    for (const auto& c : cases) EXPECT_EQ(timeUntil(c.seconds), c.shown) << c.seconds;
}

TEST(HistoryReport, ProgressAddsTheShareRecalledTodayWhereTheHistoryKnowsIt) {
    TempDir dir;
    WriteSubject(dir, "Two");
    ScoreRecord r;
    r.testDate = "01-15-2027";
    r.testTime = "08:00:00";
    r.subjectName = fixedWidth("ALG", 8);
    r.questionCount = 3;
    r.takerName = fixedWidth("Kim", 20);
    std::string log = r.encode();
    r.takerName = fixedWidth("Lee", 20);
    dir.write("test.sco", log + r.encode());
    {
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        Answer(store, dir, "kim", 3, true, kStart);
    }
    ProgressOptions options;
    options.now = kStart + 30;
    options.horizon.at = options.now + 7 * kDay;
    std::ostringstream out, err;
    ASSERT_EQ(runProgress(options, out, err), 0) << err.str();
    // Kim's one right answer (Good, 2.3065 days) a week and 30 s on, over 3 questions.
    const std::string kim = Percent(fsrs::retrievability(7 + 30.0 / kDay, 2.3065) / 3);
    EXPECT_NE(out.str().find("Predicted recall: " + kim + " of the subject in 7 days\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("Predicted recall: no review history yet\n"), std::string::npos) << "Lee\n" << out.str();

    options.horizon = {kStart + 20 * kDay, "2027-02-04"};
    std::ostringstream exam;
    ASSERT_EQ(runProgress(options, exam, err), 0) << err.str();
    const std::string then = Percent(fsrs::retrievability(20, 2.3065) / 3);
    EXPECT_NE(exam.str().find("Predicted recall: " + then + " of the subject on the exam day, 2027-02-04\n"),
              std::string::npos)
        << exam.str();
}

TEST(HistoryReport, DueShowsTheWeekAheadTheExamDayAndALegend) {
    Zone utc("UTC");
    TempDir dir;
    WriteSubject(dir, "Two");
    {
        // Friday 15 January 2027, 08:00: Kim wrong on 1 (due at 13:05), right
        // on 2 (Good: due Sunday 15:21), right but slow on 3 (Hard: due
        // Saturday 15:02). Zed's answer lies past the year 9999.
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        Answer(store, dir, "Kim", 1, false, kStart);
        Answer(store, dir, "Kim", 2, true, kStart);
        Answer(store, dir, "Kim", 3, true, kStart, 57);
        Answer(store, dir, "Zed", 1, true, 3e11);
    }
    HistoryOptions options;
    options.now = kStart + 60;
    std::string problem;
    ASSERT_TRUE(recallHorizon("2027-01-25", options.now, options.horizon, problem)) << problem;
    std::ostringstream out, err;
    ASSERT_EQ(runDue(options, out, err), 0) << err.str();
    const double ten = 10 * kDay - 8 * 3600;  // from Friday 08:00 to the exam day's start
    const std::string kim = Percent((fsrs::retrievability(ten / kDay, 0.212) + fsrs::retrievability(ten / kDay, 2.3065) +
                                     fsrs::retrievability(ten / kDay, 1.2931)) / 3);
    const std::string expected =
        "Student               Subject   Due  Learning  Known  Unseen   Exam day  Next due\n" + std::string(100, '-') +
        "\nKim                   alg         0         3      0       0  " + std::string(9 - kim.size(), ' ') + kim +
        "  2027-01-15 13:05 (in 5 h)\n"
        "Zed                   alg         0         1      0       2        33%  never\n"
        "\n"
        "Falling due           Subject     Today  Sat 16  Sun 17  Mon 18  Tue 19  Wed 20  Thu 21\n"
        "Kim                   alg             1       1       1       0       0       0       0\n"
        "Zed                   alg             0       0       0       0       0       0       0\n"
        "\n"
        "Due: to answer now. Learning: answered, expected to last 21 days or less. Known: expected to last longer. "
        "Unseen: never answered.\n"
        "Exam day: the share of the subject predicted to be recalled on 2027-01-25 (in 10 days) without more "
        "practice; unseen questions count as not known.\n";
    EXPECT_EQ(out.str(), expected);

    // Through the command line: the date from the setting, or refused.
    setenv("CERTPREP_EXAM_DATE", "2027-02-30", 1);
    BankOutcome refused = runBank({"due"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "certprep-bank: the exam date \"2027-02-30\" is no day of the calendar: give it as YYYY-MM-DD\n");
    unsetenv("CERTPREP_EXAM_DATE");
    BankOutcome week = runBank({"due", "--student", "KIM"});
    EXPECT_EQ(week.status, 0) << week.err;
    EXPECT_NE(week.out.find("  In 7 days  Next due\n"), std::string::npos) << week.out;
    EXPECT_EQ(week.out.find("Zed"), std::string::npos) << week.out;
}

TEST(HistoryReport, ExamDatesAreDaysFromToday) {
    Zone utc("UTC");
    const double now = kStart;  // Friday 15 January 2027, 08:00
    const struct { const char* text; double at; const char* problem; } cases[] = {
        {"", now + 7 * kDay, ""},
        {"2027-01-25", kStart + 10 * kDay - 8 * 3600, ""},
        {"2027-01-15", now, ""},
        {"2028-02-29", 1835395200, ""},
        {"2027-01-14", 0, "the exam date 2027-01-14 has passed: give the day of the exam, today or later"},
        {"2027-02-29", 0, "the exam date \"2027-02-29\" is no day of the calendar: give it as YYYY-MM-DD"},
        {"2027-1-25", 0, "the exam date \"2027-1-25\" is no day of the calendar: give it as YYYY-MM-DD"},
        {"25.01.2027", 0, "the exam date \"25.01.2027\" is no day of the calendar: give it as YYYY-MM-DD"},
        {"+2027-01-2", 0, "the exam date \"+2027-01-2\" is no day of the calendar: give it as YYYY-MM-DD"},
    };
    for (const auto& c : cases) {
        RecallHorizon horizon;
        std::string problem;
        EXPECT_EQ(recallHorizon(c.text, now, horizon, problem), *c.problem == '\0') << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
        if (*c.problem == '\0') {
            EXPECT_DOUBLE_EQ(horizon.at, c.at) << c.text;
            EXPECT_EQ(horizon.examDate, c.text) << c.text;
        }
    }
}

TEST(HistoryReport, RetentionOutsideItsRangeIsRefusedAndSaid) {
    TempDir dir;
    for (const char* setting : {"0.01", "1e-300", "0.995", "0.9x"}) {
        setenv("CERTPREP_RETENTION", setting, 1);
        BankOutcome outcome = runBank({"due"});
        EXPECT_EQ(outcome.status, 2) << setting;
        EXPECT_EQ(outcome.err, std::string("certprep-bank: CERTPREP_RETENTION must be a number from 0.5 to 0.99 (it is \"") +
                                   setting + "\")\n");
    }
    unsetenv("CERTPREP_RETENTION");
    EXPECT_EQ(localTime(1e15), "never");
    EXPECT_EQ(localTime(std::nan("")), "never");
}
