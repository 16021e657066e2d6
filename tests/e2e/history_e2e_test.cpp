// The review history with the real program and a real database: answers
// written as they are given, practice a day later (the wall clock moved on
// by faketime, the monotonic clock left real) asking the wrongly answered
// question first whatever another student did, a killed test keeping its
// answers, and a database nobody may write leaving the test as it was.
#include <csignal>
#include <ctime>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";
const std::string kBank = std::string(CERTPREP_BINARY_DIR) + "/certprep-bank";

// A day on for the wall clock only; the countdowns keep real time.
std::string ADayLater(const std::string& command) {
    return "faketime --exclude-monotonic -f +1d " + command;
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Waits for question `shown` and gives the letter of its right answer.
char AwaitQuestion(Tmux& t, int shown) {
    std::string header = "question # " + std::to_string(shown) + " ";
    if (!t.waitFor([&](const std::string&) { return StartsWith(t.row(1), header); })) return '?';
    auto at = t.row(4).find("Pick ");
    return at == std::string::npos ? '?' : t.row(4)[at + 5];
}

std::string Lower(char c) { return std::string(1, static_cast<char>(c - 'A' + 'a')); }

// Takes a whole test of the three questions: `rightFor` says, by the right
// letter shown, whether to answer right. Returns the letters in the order
// asked; the results are left for the caller.
std::string TakeTest(Tmux& t, const std::function<bool(char)>& rightFor) {
    std::string asked;
    for (int q = 1; q <= 3; ++q) {
        char right = AwaitQuestion(t, q);
        EXPECT_NE(right, '?') << t.lastScreen();
        if (right == '?') return asked;
        asked += right;
        t.type(rightFor(right) ? Lower(right) : (right == 'E' ? "a" : "e"));
        EXPECT_TRUE(t.waitForRow(14, rightFor(right) ? std::string(14, ' ') + "answer: " + right + " is Right"
                                                     : std::string(14, ' ') + "answer: "))
            << t.lastScreen();
    }
    return asked;
}

// From the results, past any review, to the end of the program.
void LeaveAfterResults(Tmux& t) {
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    t.sendKey("Space");
    ASSERT_TRUE(t.waitFor([](const std::string& s) {
        return s.find("Your original answer was") != std::string::npos || s.find("<ESC> returns to menu") != std::string::npos;
    })) << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
}

std::vector<LoggedAnswer> Answers(const TempDir& dir) {
    HistoryStore store;
    std::vector<LoggedAnswer> out;
    EXPECT_TRUE(store.open(dir.path() + "/certprep.db", true)) << store.problem();
    store.forEachAnswer("", [&](const LoggedAnswer& a) { out.push_back(a); });
    return out;
}

TmuxOptions Options() {
    TmuxOptions options;
    options.env = {{"LC_ALL", "C.UTF-8"}};
    return options;
}

}  // namespace

TEST(HistoryE2E, PracticeADayLaterAsksTheWrongAnswersFirst) {
    TempDir dir;
    writePickSubject(dir);
    {
        // Another student first: wrong on A and C, which would come first
        // if his history were mixed into Ann's.
        Tmux t(kProgram, dir.path(), Options());
        startPickTest(t, "Bob Ray", "");
        TakeTest(t, [](char right) { return right == 'B'; });
        LeaveAfterResults(t);
    }
    {
        Tmux t(kProgram, dir.path(), Options());
        startPickTest(t, "Ann Lee", "");
        TakeTest(t, [](char right) { return right != 'B'; });
        LeaveAfterResults(t);
    }
    auto log = Answers(dir);
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[3].given.student, "Ann Lee");
    EXPECT_EQ(log[3].given.subject, "alg");
    EXPECT_EQ(log[3].given.secondsAllowed, 120);
    EXPECT_LT(log[3].given.secondsTaken, 40);
    for (const auto& a : log)
        EXPECT_EQ(a.given.right, (a.given.student == "Ann Lee") != (a.given.question.record == 2))
            << a.given.student << " record " << a.given.question.record;

    // Answered right within a third of the time, A and C rate Easy and
    // last 8 days; B, wrong, falls due within hours.
    CommandResult due = runCommand(kBank + " due --student 'Ann Lee'");
    EXPECT_EQ(due.status, 0);
    EXPECT_NE(due.output.find("\nAnn Lee               alg         0         3      0       0   100%  "), std::string::npos)
        << due.output;
    EXPECT_NE(due.output.find("(in 5 h)"), std::string::npos) << due.output;
    EXPECT_EQ(due.output.find("Bob"), std::string::npos) << due.output;
    due = runCommand(ADayLater(kBank + " due --subject alg"));
    EXPECT_NE(due.output.find("\nAnn Lee               alg         1         2      0       0"), std::string::npos)
        << due.output;
    EXPECT_NE(due.output.find("\nBob Ray               alg         2         1      0       0"), std::string::npos)
        << due.output;

    // A day later: B is due; A and C, equally stable, follow in the bank's order.
    Tmux t(ADayLater(kProgram + " --practice"), dir.path(), Options());
    startPickTest(t, "ann lee", "");
    EXPECT_EQ(TakeTest(t, [](char) { return true; }), "BAC");
    LeaveAfterResults(t);

    CommandResult csv = runCommand(kBank + " history --csv --student 'Ann Lee'");
    EXPECT_EQ(csv.status, 0);
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = csv.output.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(csv.output.substr(at, end - at));
    ASSERT_EQ(rows.size(), 7u) << csv.output;
    EXPECT_EQ(rows[0], "student,subject,record,question_hash,answered_at,choice,right,seconds,seconds_allowed,rating");
    EXPECT_TRUE(StartsWith(rows[4], "ann lee,alg,2,")) << rows[4] << " (the practice's first answer)";
    for (int r = 1; r <= 6; ++r) {
        bool wrong = r <= 3 && rows[r].find(",alg,2,") != std::string::npos;
        EXPECT_NE(rows[r].find(wrong ? ",0," : ",1,"), std::string::npos) << rows[r];
    }
}

TEST(HistoryE2E, TheEditorHandsPracticeBackToCertprep) {
    TempDir dir;
    writePickSubject(dir);
    {
        // Yesterday: C wrong, A and B right at once.
        HistoryStore store;
        ASSERT_TRUE(store.open(dir.path() + "/certprep.db")) << store.problem();
        const double yesterday = static_cast<double>(time(nullptr)) - 86400;
        std::vector<QuestionKey> keys = questionKeys(dir.read("alg.que"), dir.read("alg.ans"));
        for (int record : {3, 1, 2}) {
            GivenAnswer a;
            a.student = "Ann Lee";
            a.subject = "alg";
            a.question = keys[static_cast<size_t>(record - 1)];
            a.answeredAt = yesterday + record;
            a.right = record != 3;
            a.secondsTaken = 2;
            a.secondsAllowed = 120;
            ASSERT_TRUE(store.recordAnswer(a, 0.9)) << store.problem();
        }
    }
    Tmux t(kProgram + " --practice", dir.path(), Options());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("3");
    ASSERT_TRUE(t.waitForText("Esc Leave the editor")) << t.lastScreen();
    t.sendKey("Escape");
    startPickTest(t, "Ann Lee", "");
    EXPECT_EQ(TakeTest(t, [](char) { return true; }), "CAB");
    LeaveAfterResults(t);
}

TEST(HistoryE2E, AKilledTestKeepsTheAnswersGivenBeforeIt) {
    TempDir dir;
    writePickSubject(dir);
    Tmux t(kProgram, dir.path(), Options());
    startPickTest(t, "Ann Lee", "");
    char first = AwaitQuestion(t, 1);
    t.type(Lower(first));
    char second = AwaitQuestion(t, 2);
    t.type(second == 'A' ? "b" : "a");
    ASSERT_NE(AwaitQuestion(t, 3), '?') << t.lastScreen();
    ASSERT_TRUE(t.signalProgram(SIGKILL));
    EXPECT_EQ(t.waitForExit(), 128 + SIGKILL);
    auto log = Answers(dir);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].given.right);
    EXPECT_EQ(log[0].given.question.record, first - 'A' + 1);
    EXPECT_FALSE(log[1].given.right);
    EXPECT_EQ(log[1].given.choice, second == 'A' ? "B" : "A");
}

TEST(HistoryE2E, ADatabaseNobodyMayWriteLeavesTheTestAsItWas) {
    TempDir dir;
    writePickSubject(dir);
    {
        HistoryStore store;
        ASSERT_TRUE(store.open(dir.path() + "/certprep.db")) << store.problem();
    }
    chmod((dir.path() + "/certprep.db").c_str(), 0444);
    // As root every file is writable, so the test runs as nobody.
    std::string command = kProgram + " 2>report.txt";
    if (geteuid() == 0) {
        chmod(dir.path().c_str(), 0777);
        for (const char* name : {"alg.que", "alg.ans"}) chmod((dir.path() + "/" + name).c_str(), 0666);
        command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
    }
    Tmux t(command, dir.path(), Options());
    startPickTest(t, "Ann Lee", "");
    TakeTest(t, [](char right) { return right == 'A'; });
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    EXPECT_EQ(t.row(9).substr(26), " 1 right out of 3 answered");
    LeaveAfterResults(t);
    EXPECT_EQ(dir.read("test.sco").size(), 54u);
    EXPECT_EQ(dir.read("report.txt"),
              "certprep: review history not kept: cannot write the review history: attempt to write a readonly "
              "database (3 answers not recorded)\n");
    EXPECT_TRUE(Answers(dir).empty());
}
