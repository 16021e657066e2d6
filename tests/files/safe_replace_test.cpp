// Replacing a subject's two files as a pair: every state a crash can leave
// behind settles to the old pair or the new one.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/safe_replace.h"
#include "support/harness.h"

namespace {

TEST(SettleFilePair, EveryCrashStateEndsAsOnePairOrTheOther) {
    // The question file is already new only once its pending file is gone.
    const struct {
        const char* shows;
        const char* questionNew;  // pending question file, nullptr when absent
        const char* answerNew;
        const char* question;     // the question file as the crash left it
        const char* wantQuestion;
        const char* wantAnswer;
    } cases[] = {
        {"crash while writing the question file", "ne", nullptr, "old-q", "old-q", "old-a"},
        {"crash while writing the answer file", "new-q", "ne", "old-q", "old-q", "old-a"},
        {"crash before the first rename", "new-q", "new-a", "old-q", "old-q", "old-a"},
        {"crash between the renames", nullptr, "new-a", "new-q", "new-q", "new-a"},
        {"nothing pending", nullptr, nullptr, "old-q", "old-q", "old-a"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("S.que", c.question);
        dir.write("S.ans", "old-a");
        if (c.questionNew) dir.write("S.que.tmp", c.questionNew);
        if (c.answerNew) dir.write("S.ans.tmp", c.answerNew);
        std::string problem;
        ASSERT_TRUE(settleFilePair("S.que", "S.ans", &problem)) << c.shows << ": " << problem;
        EXPECT_EQ(dir.read("S.que"), c.wantQuestion) << c.shows;
        EXPECT_EQ(dir.read("S.ans"), c.wantAnswer) << c.shows;
        EXPECT_FALSE(dir.exists("S.que.tmp")) << c.shows;
        EXPECT_FALSE(dir.exists("S.ans.tmp")) << c.shows;
    }
}

TEST(ReplaceFilePair, ReplacesBothAndKeepsTheirPermissions) {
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
    EXPECT_NE(problem.find("S.ans.tmp"), std::string::npos) << problem;
    EXPECT_EQ(dir.read("S.que"), "old-q");
    EXPECT_EQ(dir.read("S.ans"), "old-a");
    EXPECT_FALSE(dir.exists("S.que.tmp"));
    EXPECT_FALSE(dir.exists("S.ans.tmp"));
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
