// certprep-bank progress over a small score log: who took what, the
// figures, the chart in block characters and in ASCII, and the PDF read
// back with a real PDF reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "bank/command_line.h"
#include "bank/progress.h"
#include "support/command.h"
#include "support/harness.h"

namespace {

// Builds one score record with fixed values apart from date, student, subject and percent. The
// name is padded to 20 and the subject to 8, so grouping must see past trailing padding.
// rightCount is percent / 10 out of 10 questions, so 70 gives 7 right. Every record has the same
// time, which leaves the date as the only thing that orders the tests.
ScoreRecord test(const char* date, const char* name, const char* subject, int percent) {
    ScoreRecord r;
    r.testDate = date;
    r.testTime = "10:00:00";
    r.takerName = fixedWidth(name, 20);
    r.subjectName = fixedWidth(subject, 8);
    r.questionCount = 10;
    r.rightCount = static_cast<std::int16_t>(percent / 10);
    r.scorePercent = static_cast<std::int16_t>(percent);
    r.elapsedSeconds = 60;
    return r;
}

// Ann's five network tests climbing from 40 to 90, with a linux test and
// Bob's one test in between; "ann lee" is Ann Lee typed another day.
std::string smallLog() {
    // Ann's NETWORK tests in log order score 40, 60 (typed "ann lee"), 50, 80 and 90. The later
    // tests rely on this sequence.
    return test("03-01-2026", "Ann Lee", "NETWORK", 40).encode() + test("03-02-2026", "Ann Lee", "LINUX", 70).encode() +
           test("03-03-2026", "Bob Ray", "NETWORK", 100).encode() + test("03-04-2026", "ann lee", "network", 60).encode() +
           test("03-05-2026", "Ann Lee", "NETWORK", 50).encode() + test("03-08-2026", "Ann Lee", "NETWORK", 80).encode() +
           test("03-09-2026", "Ann Lee", "NETWORK", 90).encode();
}

// Pulls one figure out of the report. It looks for two spaces, the label and a colon. label.size()
// + 3 is the offset just past that colon, and any spaces after it are skipped. The value runs to
// the end of the line, so "  Trend:   rising" gives "rising". A missing label returns "(no
// label)", which makes the failing EXPECT_EQ show which figure vanished.
std::string figure(const std::string& report, const std::string& label) {
    size_t at = report.find("  " + label + ":");
    if (at == std::string::npos) return "(no " + label + ")";
    size_t start = report.find_first_not_of(' ', at + label.size() + 3);
    return report.substr(start, report.find('\n', start) - start);
}

}  // namespace

// Groups come out in the order each student and subject pair first appears in the log. "ann
// lee"/"network" joins the first group, giving it five tests.
TEST(Progress, GroupsEachStudentsSubjectInAnyLetterCase) {
    auto groups = gatherProgress(smallLog());
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].student + "/" + groups[0].subject, "Ann Lee/NETWORK");
    EXPECT_EQ(groups[0].tests.size(), 5u);
    EXPECT_EQ(groups[1].student + "/" + groups[1].subject, "Ann Lee/LINUX");
    EXPECT_EQ(groups[2].student + "/" + groups[2].subject, "Bob Ray/NETWORK");
    // The second argument is {student, subject}. An empty field matches anything, and a filled one
    // is compared without regard to letter case.
    EXPECT_EQ(gatherProgress(smallLog(), {"BOB RAY", ""}).size(), 1u);
    EXPECT_EQ(gatherProgress(smallLog(), {"", "linux"}).size(), 1u);
    // Trailing bytes that make no whole record must not stop the parse. A student who matches
    // nothing gives an empty result rather than an error.
    EXPECT_TRUE(gatherProgress(smallLog() + "partial", {"nobody", ""}).empty());
}

// Letter case, doubled spaces, a leading space and a tab all fold into one student. "Annlee" has
// no gap between the words and stays a separate student.
TEST(Progress, TellsStudentsApartByTheReviewHistorysRule) {
    // One student typed four ways: as `due` gathers her answers, progress
    // gathers her tests, and so does the scores filter.
    const std::string log = test("03-01-2026", "Ann Lee", "NETWORK", 40).encode() +
                            test("03-02-2026", "ann  lee", "network", 50).encode() +
                            test("03-03-2026", " ANN LEE", "NETWORK", 60).encode() +
                            test("03-04-2026", "Ann\tLee", "NETWORK", 70).encode() +
                            test("03-05-2026", "Annlee", "NETWORK", 80).encode();
    auto groups = gatherProgress(log);
    ASSERT_EQ(groups.size(), 2u);
    // The group takes the spelling of its first test, "Ann Lee".
    EXPECT_EQ(groups[0].student, "Ann Lee");
    EXPECT_EQ(groups[0].tests.size(), 4u);
    EXPECT_EQ(groups[1].student, "Annlee");
    // A filter spelled with stray spaces and mixed case finds the same four tests. scoreRecords
    // applies the same rule.
    EXPECT_EQ(gatherProgress(log, {"  ann LEE ", ""})[0].tests.size(), 4u);
    EXPECT_EQ(scoreRecords(log, {"ANN   LEE", ""}).size(), 4u);
}

// Worked figures for 40, 60, 50, 80 and 90: the average is 320 / 5 = 64. The trend compares the
// last two, averaging 85, with the two before, averaging 55, which gives +30.
TEST(Progress, FiguresSayWhereTheStudentStands) {
    std::string report = progressReport(gatherProgress(smallLog(), {"Ann Lee", "NETWORK"}), true);
    const struct {
        const char* label;
        const char* value;
    } cases[] = {
        {"Tests taken", "5"},
        {"First score", "40% on 03-01-2026"},
        {"Last score", "90% on 03-09-2026"},
        {"Best score", "90% on 03-09-2026"},
        {"Average score", "64%"},
        {"Trend", "rising, +30 points (last 2 tests against the 2 before)"},
    };
    for (const auto& c : cases) EXPECT_EQ(figure(report, c.label), c.value) << report;

    // Bob has a single test of 100, so there is nothing to compare for a trend.
    std::string one = progressReport(gatherProgress(smallLog(), {"Bob Ray", ""}), true);
    EXPECT_EQ(figure(one, "Trend"), "one test: no trend yet") << one;
    EXPECT_EQ(figure(one, "Best score"), "100% on 03-03-2026") << one;
}

TEST(Progress, ChartsTheScoresInBlocksOrAscii) {
    ProgressGroup g = gatherProgress(smallLog(), {"Ann Lee", "NETWORK"})[0];
    // 40, 60, 50, 80 and 90 of 100 over eight rows of eight eighths each:
    // 26, 38, 32, 51 and 58 eighths.
    const std::vector<std::string> blocks = {
        "100% |        \u2582",
        "     |      \u2583 \u2588",
        "     |      \u2588 \u2588",
        "     |  \u2586   \u2588 \u2588",
        " 50% |\u2582 \u2588 \u2588 \u2588 \u2588",
        "     |\u2588 \u2588 \u2588 \u2588 \u2588",
        "     |\u2588 \u2588 \u2588 \u2588 \u2588",
        "     |\u2588 \u2588 \u2588 \u2588 \u2588",
        "  0% +----------",
        "      first \u2192 last",
    };
    // Each score takes one column, followed by a space. Row by row from the top, the top row
    // starts above 56 eighths, so 58 leaves 2 there and draws U+2582. In the next row down, 51
    // leaves 3 and draws U+2583. Further down, 38 leaves 6 in the row above 32 and draws U+2586.
    // The axis labels sit on the first row, the fifth row and the baseline.
    std::vector<std::string> chart = progressChart(g, true);
    ASSERT_EQ(chart.size(), blocks.size());
    std::string all;
    for (const auto& line : chart) all += line + "\n";
    for (size_t k = 0; k < blocks.size(); ++k) EXPECT_EQ(chart[k], blocks[k]) << "line " << k << "\n" << all;

    // With blocks off, every byte of every line must be plain ASCII.
    for (const std::string& line : progressChart(g, false))
        for (unsigned char c : line) EXPECT_LT(c, 128) << line;
    // In ASCII the six-eighths mark for 60 becomes '#', the same as the full cells beside it.
    EXPECT_EQ(progressChart(g, false)[3], "     |  #   # #");
    EXPECT_EQ(progressChart(g, false).back(), "      first -> last");
}

TEST(Progress, CommandWritesTheReportAndAPdfAReaderReads) {
    TempDir dir;
    dir.write("test.sco", smallLog());
    std::ostringstream out, err;
    const char* args[] = {"certprep-bank", "progress", "--subject", "network", "--pdf", "progress.pdf"};
    ASSERT_EQ(runCommandLine(6, args, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Ann Lee - NETWORK"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Bob Ray - NETWORK"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("LINUX"), std::string::npos) << out.str();

    // The PDF is checked with the external pdftotext and pdfinfo tools, so those programs must be
    // installed. Two groups are expected to give two pages.
    CommandResult text = runCommand("pdftotext -layout progress.pdf -");
    ASSERT_EQ(text.status, 0) << text.output;
    EXPECT_NE(text.output.find("Ann Lee - NETWORK"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Average score:"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("03-09-2026"), std::string::npos) << text.output;
    CommandResult pages = runCommand("pdfinfo progress.pdf");
    EXPECT_NE(pages.output.find("Pages:           2\n"), std::string::npos) << pages.output;
}
