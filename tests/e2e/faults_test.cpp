// Faults made to happen for real in a real terminal: a full disk under the
// score log and the editor's file, files the user may not write, the
// program killed outright in the middle of a test and of a review, signals
// and a terminal shrunk mid-question. Each time the program says what
// failed, gives the terminal back, and every file stays whole.
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "files/scramble.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

TmuxOptions Options() {
    TmuxOptions options;
    options.env = {{"LC_ALL", "C.UTF-8"}, {"CERTPREP_PRINTER", "printer.prn"}};
    return options;
}

std::string TwoOldScores() {
    ScoreRecord r;
    r.testDate = "01-02-2026";
    r.testTime = "10:00:00";
    r.takerName = "Earlier";
    r.subjectName = "alg";
    return r.encode() + r.encode();
}

// Main menu to the first question of subject 1.
void StartTest(Tmux& t) {
    startPickTest(t, "Ann", "");
    ASSERT_TRUE(t.waitForText("question # 1 ")) << t.lastScreen();
}

// Answers every question of the test wrongly; the results come next.
void AnswerAllWrong(Tmux& t) {
    for (int q = 1; q <= 3; ++q) {
        ASSERT_TRUE(t.waitForText("question # " + std::to_string(q) + " ")) << t.lastScreen();
        t.type("e");
        ASSERT_TRUE(t.waitForText("is Wrong")) << t.lastScreen();
    }
}

// A written test of all questions, to switch fault skipping on.
void PrintAWrittenTest(Tmux& t) {
    writeWrittenTest(t, "Algebra");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
}

bool GaveTerminalBack(Tmux& t) {
    t.screen();
    return t.lastScreen().find("MAIN MENU") == std::string::npos &&
           t.lastScreen().find("question #") == std::string::npos;
}

// The fault report goes to a file: tmux may drop the last output of a pane
// whose program has already ended.
const std::string kReported = " 2>report.txt";

// As root every file is writable, so a read-only file is tried as nobody.
std::string AsOrdinaryUser(const TempDir& dir) {
    if (geteuid() != 0) return kProgram + kReported;
    chmod(dir.path().c_str(), 0777);
    return "setpriv --reuid=65534 --regid=65534 --clear-groups " + kProgram + kReported;
}

}  // namespace

TEST(FaultsE2E, AFullDiskUnderTheScoreLogEndsTheRunWithAReport) {
    TempDir dir;
    writePickSubject(dir);
    ASSERT_EQ(symlink("/dev/full", (dir.path() + "/test.sco").c_str()), 0);
    Tmux t(kProgram + kReported, dir.path(), Options());
    StartTest(t);
    AnswerAllWrong(t);
    EXPECT_EQ(t.waitForExit(), 1) << t.lastScreen();
    EXPECT_TRUE(GaveTerminalBack(t)) << t.lastScreen();
    EXPECT_NE(dir.read("report.txt").find("cannot write test.sco"), std::string::npos) << dir.read("report.txt");
    EXPECT_EQ(dir.read("alg.wrg").size(), 12u) << "the wrong answers logged before stay whole";
}

TEST(FaultsE2E, AFullDiskUnderTheScoreLogIsSkippedAfterTheFirstAnswerKey) {
    TempDir dir;
    writePickSubject(dir);
    ASSERT_EQ(symlink("/dev/full", (dir.path() + "/test.sco").c_str()), 0);
    Tmux t(kProgram, dir.path(), Options());
    PrintAWrittenTest(t);
    StartTest(t);
    AnswerAllWrong(t);
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    t.sendKey("Space");
    // The review goes on as if the record had been written.
    ASSERT_TRUE(t.waitForText("Your original answer was: E")) << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
}

TEST(FaultsE2E, AScoreLogTheUserMayNotWriteEndsTheStartWithAReport) {
    TempDir dir;
    writePickSubject(dir);
    dir.write("test.sco", TwoOldScores());
    chmod((dir.path() + "/test.sco").c_str(), 0444);
    Tmux t(AsOrdinaryUser(dir), dir.path(), Options());
    EXPECT_EQ(t.waitForExit(), 1) << t.lastScreen();
    EXPECT_NE(dir.read("report.txt").find("test.sco"), std::string::npos) << dir.read("report.txt");
    EXPECT_EQ(dir.read("test.sco"), TwoOldScores());
}

TEST(FaultsE2E, AnEditorFileTheUserMayNotWriteKeepsItsPassword) {
    TempDir dir;
    writePickSubject(dir);
    std::string editor(600, 'x');
    editor.replace(514, 8, ScramblePassword("AB      "));
    dir.write("ADD.EXE", editor);
    chmod((dir.path() + "/ADD.EXE").c_str(), 0444);
    Tmux t(AsOrdinaryUser(dir), dir.path(), Options());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("5");
    ASSERT_TRUE(t.waitForText("Enter old password:")) << t.lastScreen();
    t.type("ab");
    ASSERT_TRUE(t.waitForText("Enter new password:")) << t.lastScreen();
    t.type("cd");
    t.sendKey("Enter");
    EXPECT_EQ(t.waitForExit(), 1) << t.lastScreen();
    EXPECT_TRUE(GaveTerminalBack(t)) << t.lastScreen();
    EXPECT_NE(dir.read("report.txt").find("ADD.EXE"), std::string::npos) << dir.read("report.txt");
    EXPECT_EQ(dir.read("ADD.EXE"), editor);
}

TEST(FaultsE2E, KilledInTheMiddleOfATestLeavesWholeRecords) {
    TempDir dir;
    writePickSubject(dir);
    dir.write("test.sco", TwoOldScores());
    Tmux t(kProgram, dir.path(), Options());
    StartTest(t);
    t.type("e");
    ASSERT_TRUE(t.waitForText("question # 2 ")) << t.lastScreen();
    ASSERT_TRUE(t.signalProgram(SIGKILL));
    t.waitForExit();
    EXPECT_EQ(dir.read("test.sco"), TwoOldScores());
    std::string log = dir.read("alg.wrg");
    ASSERT_EQ(log.size(), 4u) << "one whole record for the one wrong answer";
    EXPECT_EQ(WrongAnswerRecord::decode(log).givenChoice, 5);
}

TEST(FaultsE2E, KilledInTheMiddleOfTheReviewLeavesWholeRecords) {
    TempDir dir;
    writePickSubject(dir);
    dir.write("test.sco", TwoOldScores());
    Tmux t(kProgram, dir.path(), Options());
    StartTest(t);
    AnswerAllWrong(t);
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    t.sendKey("Space");
    ASSERT_TRUE(t.waitForText("Your original answer was: E")) << t.lastScreen();
    ASSERT_TRUE(t.signalProgram(SIGKILL));
    t.waitForExit();
    std::string scores = dir.read("test.sco");
    ASSERT_EQ(scores.size(), 3 * ScoreRecord::kLength);
    EXPECT_EQ(scores.substr(0, 2 * ScoreRecord::kLength), TwoOldScores());
    EXPECT_EQ(ScoreRecord::decode(scores.substr(2 * ScoreRecord::kLength)).questionCount, 3);
    EXPECT_EQ(dir.read("alg.wrg").size(), 12u) << "the log stays for the next test";
}

TEST(FaultsE2E, SignalsDuringAQuestionGiveTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        TempDir dir;
        writePickSubject(dir);
        Tmux t(kProgram, dir.path(), Options());
        StartTest(t);
        if (sig == SIGINT) t.sendKey("C-c");
        else ASSERT_TRUE(t.signalProgram(sig));
        EXPECT_EQ(t.waitForExit(), 128 + sig) << "signal " << sig;
        EXPECT_TRUE(GaveTerminalBack(t)) << "signal " << sig << "\n" << t.lastScreen();
    }
}

TEST(FaultsE2E, ATerminalShrunkAndEnlargedMidQuestionRedrawsIt) {
    TempDir dir;
    writePickSubject(dir);
    Tmux t(kProgram, dir.path(), Options());
    StartTest(t);
    t.resize(60, 20);
    ASSERT_TRUE(t.waitForText("80 columns and 25 rows")) << t.lastScreen();
    t.resize(80, 25);
    ASSERT_TRUE(t.waitForText("Remaining Time:")) << t.lastScreen();
    ASSERT_TRUE(t.waitForText("Pick ")) << t.lastScreen();
    t.type("e");
    EXPECT_TRUE(t.waitForText("is Wrong")) << t.lastScreen();
}
