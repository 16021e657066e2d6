// certprep-bank's reports over the review history: the due table worked
// against the question files as they are now, every answer as CSV with
// names shown as UTF-8, and no history file made where there was none.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bank/commands.h"
#include "bank/history_commands.h"
#include "bank/history_report.h"
#include "history/history_store.h"
#include "support/harness.h"

namespace {

constexpr double kDay = 86400;
constexpr double kStart = 1.8e9;  // 2027-01-15 08:00:00 UTC

void WriteSubject(const TempDir& dir, const std::string& secondText) {
    dir.write("alg.que", questionFileBytes({makeQuestion({"One"}), makeQuestion({secondText}), makeQuestion({"Three"})}));
    std::vector<AnswerRecord> answers(3, makeAnswer({"a", "b", "c", "d", "e"}, 1));
    dir.write("alg.ans", answerFileBytes(answers));
}

void Answer(HistoryStore& store, const TempDir& dir, const std::string& student, int record, bool right,
            double at) {
    GivenAnswer a;
    a.student = student;
    a.subject = "alg";
    a.question = questionKeys(dir.read("alg.que"), dir.read("alg.ans"))[static_cast<size_t>(record - 1)];
    a.answeredAt = at;
    a.choice = right ? "A" : "";
    a.right = right;
    a.secondsTaken = right ? 30 : 60;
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
    ASSERT_EQ(runDue(options, out, err), 0) << err.str();
    const std::string expected =
        "Student               Subject    Due  Learning  Known  Unseen  Today  Next due\n" + std::string(95, '-') +
        "\nJos\xC3\xA9 Ruiz             alg         1         0      0       2    ";
    EXPECT_EQ(out.str().substr(0, expected.size()), expected) << out.str();
    EXPECT_NE(out.str().find("%  -\n"), std::string::npos) << "nothing left to fall due\n" << out.str();

    std::vector<StandingLine> lines;
    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db", true));
    ASSERT_TRUE(standingLines(store, "", "ALG", kStart + 30, 0.9, lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(recallTable(lines), "Jos\xC3\xA9 Ruiz             alg       33% recalled today\n"
                                  "Kim                   alg       33% recalled today\n");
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
    EXPECT_EQ(out.str(), historyCsvHeader() + "\"Lee, Ann\",alg,2," + hash + ",2027-01-15T08:00:00Z,,0,60.00,60,1\r\n");
    options.student.clear();
    std::ostringstream all;
    ASSERT_EQ(runHistory(options, all, err), 0) << err.str();
    EXPECT_NE(all.str().find("\r\nKim,alg,3,"), std::string::npos) << all.str();
    EXPECT_NE(all.str().find(",2027-01-15T08:01:01Z,A,1,30.00,60,3\r\n"), std::string::npos) << all.str();

    std::ostringstream text;
    options.csv = false;
    ASSERT_EQ(runHistory(options, text, err), 0) << err.str();
    EXPECT_NE(text.str().find("  Lee, Ann              alg         2  -  wrong   60.0 s\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("  Kim                   alg         3  A  right   30.0 s\n"), std::string::npos) << text.str();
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
    std::ostringstream out, err;
    ASSERT_EQ(runProgress(options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Recalled today: 33% of the subject (predicted from review history)\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("Recalled today: no review history yet\n"), std::string::npos) << "Lee\n" << out.str();
}
