// Changing a subject's two files: every state a crash can leave behind
// settles to the old pair or the new one, a question never changes without
// its answer, and no link planted beside a file redirects a write.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "files/replace_file.h"
#include "files/safe_replace.h"
#include "files/subject_pair.h"
#include "support/harness.h"

namespace {

const std::string kMark = "certprep pair journal\n";

std::string record(char fill, size_t length) { return std::string(length, fill); }
std::string q(char fill) { return record(fill, QuestionRecord::kLength); }
std::string a(char fill) { return record(fill, AnswerRecord::kLength); }

// Names in the directory other than the pair itself.
std::vector<std::string> othersIn(const TempDir& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.path().c_str());
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && name != "S.que" && name != "S.ans" && name != "victim") names.push_back(name);
    }
    closedir(d);
    return names;
}

TEST(SettleFilePair, EveryCrashStateEndsAsOnePairOrTheOther) {
    const struct {
        const char* shows;
        std::vector<std::pair<std::string, std::string>> left;  // files the crash left, name and content
        std::string wantQuestions, wantAnswers;
    } cases[] = {
        {"crash while writing the new question file", {{"S.que.tmp.Ab12Cd", "ne"}}, q('o'), a('o')},
        {"crash before the journal", {{"S.que.tmp.Ab12Cd", q('n')}, {"S.ans.tmp.xY34zW", a('n')}}, q('o'), a('o')},
        {"crash while writing the journal",
         {{"S.que.tmp.Ab12Cd", q('n')}, {"S.ans.tmp.xY34zW", a('n')}, {"S.que.jnl.tmp.Qq1234", kMark + "fil"}},
         q('o'), a('o')},
        {"crash right after the journal",
         {{"S.que.tmp.Ab12Cd", q('n')}, {"S.ans.tmp.xY34zW", a('n')},
          {"S.que.jnl", kMark + "files\nS.que.tmp.Ab12Cd\nS.ans.tmp.xY34zW\n"}},
         q('n'), a('n')},
        {"crash between the renames",
         {{"S.que", q('n')}, {"S.ans.tmp.xY34zW", a('n')},
          {"S.que.jnl", kMark + "files\nS.que.tmp.Ab12Cd\nS.ans.tmp.xY34zW\n"}},
         q('n'), a('n')},
        {"crash before removing the journal",
         {{"S.que", q('n')}, {"S.ans", a('n')}, {"S.que.jnl", kMark + "files\nS.que.tmp.Ab12Cd\nS.ans.tmp.xY34zW\n"}},
         q('n'), a('n')},
        {"an edit whose answer was written but not its question",
         {{"S.ans", a('n')}, {"S.que.jnl", kMark + "record 1\n" + q('n') + a('n')}}, q('n'), a('n')},
        {"an edit cut short before either record",
         {{"S.que.jnl", kMark + "record 1\n" + q('n') + a('n')}}, q('n'), a('n')},
        {"an added question with its answer only",
         {{"S.ans", a('o') + a('n')}, {"S.que.jnl", kMark + "record 2\n" + q('n') + a('n')}},
         q('o') + q('n'), a('o') + a('n')},
        {"nothing pending", {}, q('o'), a('o')},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("S.que", q('o'));
        dir.write("S.ans", a('o'));
        for (const auto& [name, content] : c.left) dir.write(name, content);
        std::string problem;
        ASSERT_TRUE(settleFilePair("S.que", "S.ans", &problem)) << c.shows << ": " << problem;
        EXPECT_EQ(dir.read("S.que"), c.wantQuestions) << c.shows;
        EXPECT_EQ(dir.read("S.ans"), c.wantAnswers) << c.shows;
        EXPECT_TRUE(othersIn(dir).empty()) << c.shows << ": " << othersIn(dir).front();
        EXPECT_TRUE(pendingChangeFiles("S.que", "S.ans").empty()) << c.shows;
    }
}

TEST(SettleFilePair, RefusesAJournalItDidNotWrite) {
    const struct {
        const char* shows;
        std::string journal;
    } cases[] = {
        {"names a file that is no temporary file of the pair", kMark + "files\nvictim\nS.ans.tmp.xY34zW\n"},
        {"names a file in another directory", kMark + "files\nS.que.tmp.a/../../victim\nS.ans.tmp.xY34zW\n"},
        {"records cut short", kMark + "record 1\n" + q('n')},
        {"no record number", kMark + "record x\n" + q('n') + a('n')},
        {"no journal at all", "something else"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("S.que", q('o'));
        dir.write("S.ans", a('o'));
        dir.write("victim", "kept");
        dir.write("S.que.jnl", c.journal);
        std::string problem;
        EXPECT_FALSE(settleFilePair("S.que", "S.ans", &problem)) << c.shows;
        EXPECT_NE(problem.find("S.que.jnl"), std::string::npos) << c.shows << ": " << problem;
        EXPECT_EQ(dir.read("S.que"), q('o')) << c.shows;
        EXPECT_EQ(dir.read("S.ans"), a('o')) << c.shows;
        EXPECT_EQ(dir.read("victim"), "kept") << c.shows;
    }
}

TEST(ReplaceFilePair, ReplacesBothKeepsTheirPermissionsAndLeavesNothing) {
    TempDir dir;
    dir.write("S.que", "old-q");
    dir.write("S.ans", "old-a");
    ASSERT_EQ(chmod("S.que", 0600), 0);
    std::string problem;
    ASSERT_TRUE(replaceFilePair("S.que", "new-q", "S.ans", "new-a", &problem)) << problem;
    EXPECT_EQ(dir.read("S.que"), "new-q");
    EXPECT_EQ(dir.read("S.ans"), "new-a");
    struct stat st {};
    ASSERT_EQ(stat("S.que", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(othersIn(dir).empty()) << othersIn(dir).front();
}

TEST(ReplaceFilePair, AFailedWriteLeavesTheOldPairAndNothingPending) {
    TempDir dir;
    dir.write("S.que", "old-q");
    dir.write("S.ans", "old-a");
    // A file size limit stands in for a full disk: the answer file is too big.
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string problem;
    bool ok = replaceFilePair("S.que", "new-q", "S.ans", "new answers, more than sixteen bytes", &problem);
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_NE(problem.find("S.ans.tmp."), std::string::npos) << problem;
    EXPECT_EQ(dir.read("S.que"), "old-q");
    EXPECT_EQ(dir.read("S.ans"), "old-a");
    EXPECT_TRUE(othersIn(dir).empty()) << othersIn(dir).front();
}

TEST(ReplaceRecordPair, AnAddedQuestionThatFindsNoRoomLeavesBothFilesAsTheyWere) {
    TempDir dir;
    dir.write("S.que", q('o'));
    dir.write("S.ans", a('o'));
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = QuestionRecord::kLength + AnswerRecord::kLength + 100;  // the journal fits, the answer not
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string problem;
    bool ok = replaceRecordPair("S.que", "S.ans", 2, q('n'), a('n'), &problem);
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_EQ(dir.read("S.que"), q('o'));
    EXPECT_EQ(dir.read("S.ans"), a('o'));
    EXPECT_TRUE(othersIn(dir).empty()) << othersIn(dir).front();
}

// The editor saving question after question, killed outright at some
// moment of it: whatever the moment, each question opens with its own
// choices.
TEST(ReplaceRecordPair, KilledAtAnyMomentEachQuestionKeepsItsOwnAnswer) {
    for (int run = 0; run < 10; ++run) {
        TempDir dir;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SubjectPair bank;
            if (!bank.open("S", nullptr)) _exit(2);
            for (int version = 0;; ++version) {
                char tag = static_cast<char>('a' + version % 26);
                long n = 1 + version % 4;
                bool ok = n > bank.count() ? bank.append(makeQuestion({std::string(1, tag)}),
                                                         makeAnswer({std::string(1, tag)}, 1), nullptr)
                                           : bank.replace(n, makeQuestion({std::string(1, tag)}),
                                                          makeAnswer({std::string(1, tag)}, 1), nullptr);
                if (!ok) _exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 13 * run));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        SubjectPair bank;
        std::string problem;
        ASSERT_TRUE(bank.open("S", &problem)) << problem;
        EXPECT_TRUE(bank.problems().empty()) << "run " << run << ": " << bank.problems().front();
        for (long n = 1; n <= bank.count(); ++n)
            EXPECT_EQ(trimField(bank.question(n).textLine1), trimField(bank.answer(n).choiceLine1))
                << "run " << run << ", question " << n;
        EXPECT_TRUE(bank.pendingChange().empty()) << "run " << run;
    }
}

TEST(ReplaceFile, APlantedLinkIsNeverFollowed) {
    for (const std::string name : {"files.lst", "OUT.txt", "X.pdf"}) {
        TempDir dir;
        dir.write("victim", "kept");
        dir.write(name, "old");
        // Links at the old fixed name and at every name a guess might give.
        ASSERT_EQ(symlink("victim", (name + ".tmp").c_str()), 0);
        ASSERT_EQ(symlink("victim", (name + ".tmp.AAAAAA").c_str()), 0);
        std::string problem;
        ASSERT_TRUE(replaceFile(name, "new", &problem)) << name << ": " << problem;
        EXPECT_EQ(dir.read("victim"), "kept") << name;
        EXPECT_EQ(dir.read(name), "new") << name;
        struct stat st {};
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name << " became a link";
    }
}

TEST(WriteRecordSynced, WritesOneRecordInPlaceOrPastTheEnd) {
    TempDir dir;
    dir.write("R.dat", "aaaabbbbcc");  // two records and two stray bytes
    std::string problem;
    ASSERT_TRUE(writeRecordSynced("R.dat", 4, 1, "AAAA", &problem)) << problem;
    ASSERT_TRUE(writeRecordSynced("R.dat", 4, 3, "CCCC", &problem)) << problem;
    ASSERT_TRUE(writeRecordSynced("New.dat", 4, 1, "NNNN", &problem)) << problem;
    EXPECT_EQ(dir.read("R.dat"), "AAAAbbbbCCCC");
    EXPECT_EQ(dir.read("New.dat"), "NNNN");
}

}  // namespace
