// A review test in the real program in a real terminal: the subject list,
// the set-up, right, wrong and timed-out answers, the results with their
// score record, the review of the wrong answers, and Escape in the middle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

TmuxOptions Utf8() {
    TmuxOptions options;
    options.env.push_back({"LC_ALL", "C.UTF-8"});
    return options;
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Waits for question `shown` and gives the letter of its right answer.
char AwaitQuestion(Tmux& t, int shown) {
    std::string header = "question # " + std::to_string(shown) + " ";
    if (!t.waitFor([&](const std::string&) { return StartsWith(t.row(1), header); })) return '?';
    auto at = t.row(4).find("Pick ");
    return at == std::string::npos ? '?' : t.row(4)[at + 5];
}

// The record number of a question is its letter's place in the alphabet.
int RecordOf(char letter) { return letter - 'A' + 1; }

std::string WrongFor(char right) { return right == 'A' ? "b" : "a"; }

}  // namespace

TEST(ReviewTestE2E, RunsAWholeTestWithResultsScoreAndReview) {
    TempDir dir;
    writePickSubject(dir);
    Tmux t(kProgram, dir.path(), Utf8());
    startPickTest(t, "Ann Lee", "3");

    char first = AwaitQuestion(t, 1);
    ASSERT_NE(first, '?') << t.lastScreen();
    t.type(std::string(1, static_cast<char>(first - 'A' + 'a')));
    ASSERT_TRUE(t.waitForRow(14, std::string(14, ' ') + "answer: " + first + " is Right")) << t.lastScreen();

    char second = AwaitQuestion(t, 2);
    ASSERT_NE(second, '?') << t.lastScreen();
    std::string wrong = WrongFor(second);
    t.type(wrong);
    ASSERT_TRUE(t.waitForText("is Wrong")) << t.lastScreen();

    char third = AwaitQuestion(t, 3);
    ASSERT_NE(third, '?') << t.lastScreen();
    ASSERT_TRUE(t.waitForText("@ is Wrong")) << t.lastScreen();

    // The results, one row higher than drawn, and the record already on disk.
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    EXPECT_EQ(t.row(7).substr(25), "Statistics for Ann Lee");
    EXPECT_EQ(t.row(9).substr(26), " 1 right out of 3 answered");
    EXPECT_EQ(t.row(10).substr(32), "Test Score:  33%");
    std::string score = dir.read("test.sco");
    ASSERT_EQ(score.size(), 54u);
    ScoreRecord record = ScoreRecord::decode(score);
    EXPECT_EQ(score.substr(2, 1) + score.substr(5, 1), "--");
    EXPECT_EQ(score.substr(12, 1) + score.substr(15, 1), "::");
    EXPECT_EQ(score.substr(18, 28), "Ann Lee             alg     ");
    EXPECT_EQ(score.substr(46, 6), std::string("\x03\x00\x01\x00\x21\x00", 6));
    EXPECT_GE(record.elapsedSeconds, -9);
    EXPECT_LT(record.elapsedSeconds, 60);
    std::string log = dir.read("alg.wrg");
    std::string expectedLog = {static_cast<char>(RecordOf(second)), 0, static_cast<char>(wrong[0] - 'a' + 1), 0,
                               static_cast<char>(RecordOf(third)),  0, 0, 0};
    EXPECT_EQ(log, expectedLog);

    // The review: the wrong answer answered right, the time-out wrong again.
    t.sendKey("Space");
    std::string header = "question # " + std::to_string(RecordOf(second)) + " ";
    // The header comes before the rest of the question, so wait for the
    // row that closes it as well.
    ASSERT_TRUE(t.waitFor([&](const std::string&) {
        return StartsWith(t.row(1), header) && t.row(15).find("Your original answer was") != std::string::npos;
    })) << t.lastScreen();
    EXPECT_NE(t.row(1).find("Remaining Time: 1"), std::string::npos) << t.row(1);
    EXPECT_EQ(t.row(15).substr(14), std::string("Your original answer was: ") + static_cast<char>(wrong[0] - 32));
    t.type(std::string(1, static_cast<char>(second - 'A' + 'a')));
    ASSERT_TRUE(t.waitForText("Your original answer was: @")) << t.lastScreen();
    t.type(WrongFor(third));
    ASSERT_TRUE(t.waitForText("Right Answer->")) << t.lastScreen();
    int markerRow = 7 + RecordOf(third);
    EXPECT_TRUE(StartsWith(t.row(markerRow), "Right Answer->")) << t.lastScreen();

    // Back at the subject list, with the log gone.
    ASSERT_TRUE(t.waitForText("<ESC> returns to menu")) << t.lastScreen();
    EXPECT_FALSE(dir.exists("alg.wrg"));
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
    EXPECT_EQ(dir.read("test.sco"), score);
}

TEST(ReviewTestE2E, EscapeDuringAQuestionKeepsTheLogAndWritesNoScore) {
    TempDir dir;
    writePickSubject(dir);
    Tmux t(kProgram, dir.path(), Utf8());
    startPickTest(t, "Ann Lee", "");

    char first = AwaitQuestion(t, 1);
    ASSERT_NE(first, '?') << t.lastScreen();
    std::string wrong = WrongFor(first);
    t.type(wrong);
    ASSERT_TRUE(t.waitForText("is Wrong")) << t.lastScreen();
    ASSERT_NE(AwaitQuestion(t, 2), '?') << t.lastScreen();
    EXPECT_NE(t.row(1).find("Remaining Time: 1"), std::string::npos) << t.row(1);
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();

    std::string expectedLog = {static_cast<char>(RecordOf(first)), 0, static_cast<char>(wrong[0] - 'a' + 1), 0};
    EXPECT_EQ(dir.read("alg.wrg"), expectedLog);
    EXPECT_EQ(dir.read("test.sco"), "");
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
    EXPECT_EQ(dir.read("alg.wrg"), expectedLog);
}
