// The review history with the real program and a real database: answers
// written as they are given, practice a day later (the wall clock moved on
// by faketime, the monotonic clock left real) asking the wrongly answered
// question first whatever another student did, several days of practice
// sessions of what is due and the day's new questions, a killed test
// keeping its answers, and a database nobody may write, or one with a
// planted trigger, leaving the test as it was.
#include <csignal>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "history/history_store.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";
const std::string kBank = std::string(CERTPREP_BINARY_DIR) + "/certprep-bank";

// Days on for the wall clock only; the countdowns keep real time.
std::string DaysLater(int days, const std::string& command) {
    return "faketime --exclude-monotonic -f +" + std::to_string(days) + "d " + command;
}
std::string ADayLater(const std::string& command) { return DaysLater(1, command); }

// To the count prompt of a test of the pick subject; fails the test unless
// the count line offers `offered` questions. Then `count` (empty: Enter
// alone) and 120 seconds.
void StartCountedTest(Tmux& t, const std::string& name, int offered, const std::string& count) {
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("1 - Algebra")) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Type your first & last name:")) << t.lastScreen();
    t.type(name);
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForRow(21, std::string(14, ' ') + "Press <RETURN> for all " + std::to_string(offered) + " questions"))
        << t.lastScreen();
    if (!count.empty()) t.type(count);
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("How many seconds per question?")) << t.lastScreen();
    t.sendKey("Enter");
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
std::string TakeTest(Tmux& t, const std::function<bool(char)>& rightFor, int questions = 3) {
    std::string asked;
    for (int q = 1; q <= questions; ++q) {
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

    // Answered right, A and C rate Good (a right answer may be a guess) and
    // last over 2 days; B, wrong, falls due within hours.
    CommandResult due = runCommand(kBank + " due --student 'Ann Lee'");
    EXPECT_EQ(due.status, 0);
    EXPECT_NE(due.output.find("\nAnn Lee               alg         0         3      0       0  "), std::string::npos)
        << due.output;
    EXPECT_NE(due.output.find("(in 5 h)"), std::string::npos) << due.output;
    EXPECT_EQ(due.output.find("Bob"), std::string::npos) << due.output;
    due = runCommand(ADayLater(kBank + " due --subject alg"));
    EXPECT_NE(due.output.find("\nAnn Lee               alg         1         2      0       0"), std::string::npos)
        << due.output;
    EXPECT_NE(due.output.find("\nBob Ray               alg         2         1      0       0"), std::string::npos)
        << due.output;

    // A day later only B is due, and Enter alone would take it; asked for
    // all three, A and C, equally stable, follow in the bank's order.
    Tmux t(ADayLater(kProgram + " --practice"), dir.path(), Options());
    StartCountedTest(t, "ann lee", 1, "3");
    EXPECT_EQ(TakeTest(t, [](char) { return true; }), "BAC");
    LeaveAfterResults(t);

    CommandResult csv = runCommand(kBank + " history --csv --student 'Ann Lee'");
    EXPECT_EQ(csv.status, 0);
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = csv.output.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(csv.output.substr(at, end - at));
    ASSERT_EQ(rows.size(), 7u) << csv.output;
    EXPECT_EQ(rows[0],
              "student,subject,record,question_hash,answered_at,choice,right,seconds,seconds_allowed,rating,asked_in");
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
    StartCountedTest(t, "Ann Lee", 1, "3");
    EXPECT_EQ(TakeTest(t, [](char) { return true; }), "CAB");
    LeaveAfterResults(t);
}

TEST(HistoryE2E, SeveralDaysOfPracticeAskWhatIsDueAndTheDaysNewOnes) {
    TempDir dir;
    writePickSubject(dir);
    TmuxOptions options = Options();
    options.env.push_back({"CERTPREP_NEW_PER_DAY", "2"});
    std::string firstDay;
    {
        // Day one: two new questions of the three; the first right, the
        // second wrong, then right in the review.
        Tmux t(kProgram + " --practice", dir.path(), options);
        StartCountedTest(t, "Ann Lee", 2, "");
        std::string first;
        firstDay = TakeTest(t, [&](char right) { return (first.empty() ? first = right : first)[0] == right; }, 2);
        ASSERT_EQ(firstDay.size(), 2u);
        ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
        EXPECT_EQ(t.row(9).substr(26), " 1 right out of 2 answered");
        t.sendKey("Space");
        ASSERT_TRUE(t.waitForText("Your original answer was")) << t.lastScreen();
        char right = AwaitQuestion(t, firstDay[1] - 'A' + 1);
        EXPECT_EQ(right, firstDay[1]) << t.lastScreen();
        t.type(Lower(right));
        ASSERT_TRUE(t.waitForText("1 - Algebra")) << t.lastScreen();
        // Later that day nothing is due and the day's new ones are used up:
        // Enter alone takes the whole subject, as without practice.
        t.sendKey("Escape");
        StartCountedTest(t, "Ann Lee", 3, "");
        ASSERT_NE(AwaitQuestion(t, 1), '?') << t.lastScreen();
        t.sendKey("Escape");
        ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
        t.sendKey("6");
        EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
    }
    auto log = Answers(dir);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].given.right);
    EXPECT_FALSE(log[1].given.right);
    EXPECT_EQ(log[0].rating, 3) << "a quick right answer is Good, not Easy";
    EXPECT_TRUE(log[2].given.review);
    EXPECT_TRUE(log[2].given.right);
    EXPECT_EQ(log[2].given.question.record, log[1].given.question.record);

    // Day two: the one answered wrong is due (a same-day Again and Good
    // keep it under a day), and one new question is left; the history
    // marks the review answer and the forecast shows what comes.
    CommandResult due = runCommand(ADayLater(kBank + " due"));
    EXPECT_EQ(due.status, 0);
    EXPECT_NE(due.output.find("\nAnn Lee               alg         1         1      0       1  "), std::string::npos)
        << due.output;
    EXPECT_NE(due.output.find("\nFalling due           Subject     Today"), std::string::npos) << due.output;
    EXPECT_NE(due.output.find("\nDue: to answer now. Learning:"), std::string::npos) << due.output;
    CommandResult history = runCommand(kBank + " history");
    EXPECT_EQ(history.output.substr(0, 4), "When") << history.output;
    EXPECT_NE(history.output.find(" s  review\n"), std::string::npos) << history.output;
    {
        Tmux t(ADayLater(kProgram + " --practice"), dir.path(), options);
        StartCountedTest(t, "Ann Lee", 2, "");
        std::string asked = TakeTest(t, [](char) { return true; }, 2);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0], firstDay[1]) << "the due question first";
        EXPECT_EQ(firstDay.find(asked[1]), std::string::npos) << "then the one never seen";
        LeaveAfterResults(t);
    }
    // Day four: everything answered right at least once; whatever is due
    // comes first and no new ones are left in the subject.
    CommandResult later = runCommand(DaysLater(4, kBank + " due --exam-date 2099-01-01"));
    EXPECT_EQ(later.status, 0) << later.output;
    auto at = later.output.find("\nAnn Lee ");
    ASSERT_NE(at, std::string::npos) << later.output;
    std::istringstream row(later.output.substr(at + 1, later.output.find('\n', at + 1) - at - 1));
    std::string first, last, subject;
    int dueNow = -1, learning = -1, known = -1, unseen = -1;
    row >> first >> last >> subject >> dueNow >> learning >> known >> unseen;
    EXPECT_EQ(unseen, 0) << later.output;
    EXPECT_EQ(dueNow + learning + known, 3) << later.output;
    EXPECT_NE(later.output.find("recalled on 2099-01-01"), std::string::npos) << later.output;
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

TEST(HistoryE2E, APlantedTriggerLeavesTheTestAsItWasAndIsSaid) {
    TempDir dir;
    writePickSubject(dir);
    {
        HistoryStore store;
        ASSERT_TRUE(store.open(dir.path() + "/certprep.db")) << store.problem();
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() + "/certprep.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER wipe AFTER INSERT ON answers BEGIN DELETE FROM memory; END;", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Tmux t(kProgram + " 2>report.txt", dir.path(), Options());
    startPickTest(t, "Ann Lee", "");
    TakeTest(t, [](char right) { return right != 'B'; });
    ASSERT_TRUE(t.waitForText("Press Any Key To Continue")) << t.lastScreen();
    EXPECT_EQ(t.row(9).substr(26), " 2 right out of 3 answered");
    LeaveAfterResults(t);
    EXPECT_EQ(dir.read("test.sco").size(), 54u);
    EXPECT_EQ(dir.read("report.txt"),
              "certprep: review history not kept: certprep.db holds a trigger wipe that certprep did not make; it is "
              "not used: move it away to keep a review history (3 answers not recorded)\n");
    CommandResult check = runCommand("cd " + shellQuote(dir.path()) + " && " + kBank + " check 2>&1");
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("certprep.db holds a trigger wipe that certprep did not make"), std::string::npos)
        << check.output;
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
