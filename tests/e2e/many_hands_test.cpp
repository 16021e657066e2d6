// Several real programs changing one directory at once: imports racing
// each other, an import while the editor has the subject open, and a
// program that finds the directory locked. A pause injected between
// reading a subject and writing it makes the programs meet every time.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "files/subject_pair.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/tmux.h"

namespace {

const std::string kBank = std::string(CERTPREP_BINARY_DIR) + "/certprep-bank";
const std::string kEditor = std::string(CERTPREP_BINARY_DIR) + "/certprep-edit";
const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

// An Aiken file of `n` questions, each naming its tag and number in its
// text and in its right choice, so a question paired with another's
// choices shows.
std::string Aiken(const std::string& tag, int n) {
    std::string text;
    for (int k = 1; k <= n; ++k) {
        std::string id = tag + std::to_string(k);
        text += "Question " + id + "?\nA. " + id + "\nB. Not " + id + "\nANSWER: A\n\n";
    }
    return text;
}

// The tags of the subject's questions in order ("L1", "X2", ...); every
// question must carry its own right choice.
std::vector<std::string> Tags(const std::string& subject) {
    SubjectPair bank;
    std::string problem;
    if (!bank.open(subject, &problem)) return {"cannot open: " + problem};
    std::vector<std::string> tags;
    for (const BankQuestion& q : bank.questions()) {
        std::string line = trimField(q.question.textLine1);
        std::string id = line.substr(9, line.size() - 10);  // "Question " id "?"
        std::string choice = trimField(q.answer.choiceLine1);
        tags.push_back(choice == "A) " + id ? id : id + " with choice " + choice);
    }
    if (bank.count() != bank.answerCount()) tags.push_back("counts differ");
    return tags;
}

std::vector<std::string> Sequence(const std::string& tag, int from, int to) {
    std::vector<std::string> tags;
    for (int k = from; k <= to; ++k) tags.push_back(tag + std::to_string(k));
    return tags;
}

// Runs certprep-bank commands at the same moment, each paused between
// its read of the subject and its write; their exit statuses in order.
std::vector<int> AtOnce(const TempDir& dir, const std::vector<std::string>& commands) {
    std::string line = "cd " + shellQuote(dir.path()) + " && export CERTPREP_TEST_PAUSE_MS=300 && ";
    for (size_t k = 0; k < commands.size(); ++k) {
        std::string n = std::to_string(k);
        line += "(" + kBank + " " + commands[k] + " >out" + n + ".txt 2>err" + n + ".txt; echo $? >status" + n +
                ".txt) & ";
    }
    runCommand(line + "wait");
    std::vector<int> statuses;
    for (size_t k = 0; k < commands.size(); ++k) statuses.push_back(std::stoi(dir.read("status" + std::to_string(k) + ".txt")));
    return statuses;
}

// Waits until `done` holds, for at most `seconds`.
bool Eventually(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The lock every program takes on the data directory, held by the test.
class HeldLock {
public:
    explicit HeldLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
    }
    ~HeldLock() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

TEST(ManyHandsE2E, TwoImportsIntoOneSubjectAtOnceKeepEveryQuestion) {
    TempDir dir;
    dir.write("files.lst", "LINUX,Linux\r\n");
    dir.write("l.txt", Aiken("L", 2));
    dir.write("x.txt", Aiken("X", 3));
    dir.write("y.txt", Aiken("Y", 4));
    ASSERT_EQ(runCommand("cd " + shellQuote(dir.path()) + " && " + kBank + " import l.txt -s LINUX").status, 0);

    EXPECT_EQ(AtOnce(dir, {"import x.txt -s LINUX", "import y.txt -s LINUX"}), (std::vector<int>{0, 0}))
        << dir.read("err0.txt") << dir.read("err1.txt");
    std::vector<std::string> tags = Tags("LINUX");
    std::multiset<std::string> got(tags.begin(), tags.end());
    std::multiset<std::string> want = {"L1", "L2", "X1", "X2", "X3", "Y1", "Y2", "Y3", "Y4"};
    EXPECT_EQ(got, want);
    EXPECT_EQ(dir.read("out0.txt").find("LINUX holds 9 questions") != std::string::npos ||
                  dir.read("out1.txt").find("LINUX holds 9 questions") != std::string::npos,
              true)
        << dir.read("out0.txt") << dir.read("out1.txt");
}

TEST(ManyHandsE2E, TwoNewSubjectsAtOnceAreBothListed) {
    TempDir dir;
    dir.write("files.lst", "LINUX,Linux\r\n");
    dir.write("x.txt", Aiken("X", 1));
    dir.write("y.txt", Aiken("Y", 1));
    EXPECT_EQ(AtOnce(dir, {"import x.txt -s NETA -t \"Networks A\"", "import y.txt -s NETB -t \"Networks B\""}),
              (std::vector<int>{0, 0}))
        << dir.read("err0.txt") << dir.read("err1.txt");
    std::string list = dir.read("files.lst");
    EXPECT_EQ(list.find("LINUX,Linux\r\n"), 0u) << list;
    EXPECT_NE(list.find("NETA,Networks A\r\n"), std::string::npos) << list;
    EXPECT_NE(list.find("NETB,Networks B\r\n"), std::string::npos) << list;
    EXPECT_EQ(Tags("NETA"), (std::vector<std::string>{"X1"}));
    EXPECT_EQ(Tags("NETB"), (std::vector<std::string>{"Y1"}));
}

// The editor shows the subject as it was when it opened it; its changes
// apply to the subject as it is when they are saved.
TEST(ManyHandsE2E, TheEditorChangesTheSubjectAsItIsNotAsItWas) {
    TempDir dir;
    dir.write("files.lst", "LINUX,Linux\r\n");
    dir.write("l.txt", Aiken("L", 4));
    dir.write("x.txt", Aiken("X", 3));
    dir.write("y.txt", Aiken("Y", 2));
    auto bank = [&](const std::string& arguments) {
        return runCommand("cd " + shellQuote(dir.path()) + " && " + kBank + " " + arguments + " 2>&1");
    };
    ASSERT_EQ(bank("import l.txt -s LINUX").status, 0);
    Tmux t(kEditor, dir.path());
    ASSERT_TRUE(t.waitForText("LINUX")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Questions: 4")) << t.lastScreen();

    CommandResult imported = bank("import x.txt -s LINUX");
    ASSERT_EQ(imported.status, 0) << imported.output;
    t.sendKeys({"Down", "Delete", "y"});
    ASSERT_TRUE(t.waitForText("Question 2 deleted.")) << t.lastScreen();
    EXPECT_TRUE(t.waitForText("Questions: 6")) << t.lastScreen();
    EXPECT_EQ(Tags("LINUX"), (std::vector<std::string>{"L1", "L3", "L4", "X1", "X2", "X3"}));

    // A new question goes after the imported ones, whatever the editor saw.
    ASSERT_EQ(bank("import x.txt -s LINUX").status, 0);
    t.sendKey("Insert");
    ASSERT_TRUE(t.waitForText("New question")) << t.lastScreen();
    t.type("Question E1?");
    t.sendKeys({"Tab", "Tab", "Tab", "End"});
    t.type("E1");
    for (int k = 0; k < 5; ++k) t.sendKey("Tab");
    t.sendKeys({"a", "F2"});
    ASSERT_TRUE(t.waitForText("Question 10 added.")) << t.lastScreen();
    std::vector<std::string> want = {"L1", "L3", "L4", "X1", "X2", "X3", "X1", "X2", "X3", "E1"};
    EXPECT_EQ(Tags("LINUX"), want);

    // A question that another program changed while it was open in the
    // form is not written over; what the user typed stays on screen.
    t.sendKeys({"Home", "Enter"});
    ASSERT_TRUE(t.waitForText("LINUX - question 1")) << t.lastScreen();
    t.sendKey("End");
    t.type(" edited");
    ASSERT_EQ(bank("import --replace y.txt -s LINUX").status, 0);
    t.sendKey("F2");
    ASSERT_TRUE(t.waitForText("another program changed question 1")) << t.lastScreen();
    EXPECT_NE(t.screen().find("Question L1? edited"), std::string::npos) << t.lastScreen();
    EXPECT_EQ(Tags("LINUX"), (std::vector<std::string>{"Y1", "Y2"}));

    // Deleting a question that changed on disk is refused the same way.
    t.sendKeys({"Escape", "y"});
    ASSERT_TRUE(t.waitForText("Questions: 2")) << t.lastScreen();
    ASSERT_EQ(bank("import --replace l.txt -s LINUX").status, 0);
    t.sendKeys({"Delete", "y"});
    ASSERT_TRUE(t.waitForText("another program changed question 1")) << t.lastScreen();
    EXPECT_EQ(Tags("LINUX"), Sequence("L", 1, 4));
}

TEST(ManyHandsE2E, AProgramThatFindsTheDirectoryLockedSaysSoAndWaits) {
    TempDir dir;
    dir.write("files.lst", "LINUX,Linux\r\n");
    dir.write("x.txt", Aiken("X", 2));
    HeldLock lock(dir.path());
    runCommand("cd " + shellQuote(dir.path()) + " && (" + kBank +
               " import x.txt -s LINUX >out.txt 2>err.txt; echo $? >status.txt) >/dev/null 2>&1 &");
    const std::string said = "certprep-bank: waiting for another program to finish changing LINUX\n";
    EXPECT_TRUE(Eventually([&] { return dir.read("err.txt") == said; }, 1.0)) << dir.read("err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(dir.exists("status.txt"));
    EXPECT_FALSE(dir.exists("LINUX.que"));

    lock.release();
    ASSERT_TRUE(Eventually([&] { return dir.exists("status.txt") && !dir.read("status.txt").empty(); }, 10));
    EXPECT_EQ(dir.read("status.txt"), "0\n") << dir.read("err.txt");
    EXPECT_EQ(dir.read("err.txt"), said);
    EXPECT_EQ(Tags("LINUX"), Sequence("X", 1, 2));
}

// certprep waits as quietly as it waits for a key: its screen shows no
// word about the lock, and the test starts once the lock is free.
TEST(ManyHandsE2E, CertprepWaitsForTheLockWithoutAWordOnItsScreen) {
    TempDir dir;
    dir.write("files.lst", "LINUX,Linux\r\n");
    dir.write("x.txt", Aiken("X", 2));
    ASSERT_EQ(runCommand("cd " + shellQuote(dir.path()) + " && " + kBank + " import x.txt -s LINUX").status, 0);
    Tmux t(kProgram, dir.path());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("Type # for your choice")) << t.lastScreen();
    HeldLock lock(dir.path());
    t.sendKeys({"1", "Enter"});
    EXPECT_FALSE(t.waitForText("first & last name", 1.0)) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("waiting"), std::string::npos) << t.lastScreen();
    lock.release();
    EXPECT_TRUE(t.waitForText("first & last name")) << t.lastScreen();
}

// Two students taking a test of one subject at the same time: each review
// asks exactly that student's own wrong answers.
TEST(ManyHandsE2E, EachReviewAsksItsOwnWrongAnswers) {
    TempDir dir;
    dir.write("files.lst", "one,One question\r\n");
    dir.write("one.que", questionFileBytes({makeQuestion({"Pick A"})}));
    dir.write("one.ans", answerFileBytes({makeAnswer({"A", "B", "C", "D", "E"}, 1)}));
    Tmux first(kProgram, dir.path());
    Tmux second(kProgram, dir.path());
    ASSERT_TRUE(first.waitForText("MAIN MENU")) << first.lastScreen();
    ASSERT_TRUE(second.waitForText("MAIN MENU")) << second.lastScreen();
    // Subject 1, a name, all questions, 120 seconds, a wrong answer.
    first.type("11\rAnn\r\r\rb");
    ASSERT_TRUE(first.waitForText("Press Any Key To Continue")) << first.lastScreen();
    second.type("11\rBob\r\r\rc");
    ASSERT_TRUE(second.waitForText("Press Any Key To Continue")) << second.lastScreen();
    EXPECT_TRUE(dir.exists("one.wrg"));
    EXPECT_TRUE(dir.exists("one.wrg.2"));

    first.type(" ");
    ASSERT_TRUE(first.waitForText("Your original answer was: B")) << first.lastScreen();
    second.type(" ");
    ASSERT_TRUE(second.waitForText("Your original answer was: C")) << second.lastScreen();
    // One question each, answered right: back to the subjects.
    first.type("a");
    second.type("a");
    EXPECT_TRUE(first.waitForText("Type # for your choice")) << first.lastScreen();
    EXPECT_TRUE(second.waitForText("Type # for your choice")) << second.lastScreen();
    EXPECT_FALSE(dir.exists("one.wrg"));
    EXPECT_FALSE(dir.exists("one.wrg.2"));
}

// A log whose test was left behind is a left-over for the next test that
// takes it, as it always was for one user.
TEST(ManyHandsE2E, ALogLeftBehindIsTakenOverWithItsEntries) {
    TempDir dir;
    dir.write("files.lst", "one,One question\r\n");
    dir.write("one.que", questionFileBytes({makeQuestion({"Pick A"})}));
    dir.write("one.ans", answerFileBytes({makeAnswer({"A", "B", "C", "D", "E"}, 1)}));
    WrongAnswerRecord left;
    left.questionNumber = 1;
    left.givenChoice = 4;
    dir.write("one.wrg.2", left.encode());  // its program died
    Tmux first(kProgram, dir.path());
    Tmux second(kProgram, dir.path());
    ASSERT_TRUE(first.waitForText("MAIN MENU")) << first.lastScreen();
    ASSERT_TRUE(second.waitForText("MAIN MENU")) << second.lastScreen();
    first.type("11\rAnn\r\r\ra");
    ASSERT_TRUE(first.waitForText("Press Any Key To Continue")) << first.lastScreen();
    second.type("11\rBob\r\r\rc");
    ASSERT_TRUE(second.waitForText("Press Any Key To Continue")) << second.lastScreen();
    second.type(" ");
    ASSERT_TRUE(second.waitForText("Your original answer was: D")) << second.lastScreen();
    second.type("a");
    ASSERT_TRUE(second.waitForText("Your original answer was: C")) << second.lastScreen();
}
