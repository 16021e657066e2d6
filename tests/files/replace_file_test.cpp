// A pair replacement cut short at each point leaves a state that
// finishFilePair turns into the old pair or the new one, never a mix.
#include <gtest/gtest.h>

#include "files/replace_file.h"
#include "support/harness.h"

// Each case lays out the files a replacement cut short would leave. If the first file already
// holds the new content and only the second temporary file remains, it is renamed in and the pair
// is new. While the first temporary file still exists, every temporary file is dropped and the
// pair stays old. Either way, no .tmp file remains.
TEST(FinishFilePair, EndsWithTheOldPairOrTheNewOne) {
    const struct {
        const char* cutAfter;
        bool firstTemp, firstNew, secondTemp;
        std::string first, second;   // what the pair reads afterwards
    } cases[] = {
        {"writing the first temporary file", true, false, false, "old1", "old2"},
        {"writing both temporary files", true, false, true, "old1", "old2"},
        {"renaming the first", false, true, true, "new1", "new2"},
        {"nothing at all", false, false, false, "old1", "old2"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("s.que", c.firstNew ? "new1" : "old1");
        dir.write("s.ans", "old2");
        if (c.firstTemp) dir.write("s.que.tmp", "new1");
        if (c.secondTemp) dir.write("s.ans.tmp", "new2");
        finishFilePair("s.que", "s.ans");
        EXPECT_EQ(dir.read("s.que"), c.first) << c.cutAfter;
        EXPECT_EQ(dir.read("s.ans"), c.second) << c.cutAfter;
        EXPECT_FALSE(dir.exists("s.que.tmp") || dir.exists("s.ans.tmp")) << c.cutAfter;
    }
}

// Success leaves both new contents and no temporary file. When the directory is missing, the
// problem names the first temporary path it tried to write.
TEST(ReplaceFilePair, WritesBothAndLeavesNoTemporaryFile) {
    TempDir dir;
    dir.write("s.que", "old1");
    std::string problem;
    ASSERT_TRUE(replaceFilePair("s.que", "new1", "s.ans", "new2", &problem)) << problem;
    EXPECT_EQ(dir.read("s.que"), "new1");
    EXPECT_EQ(dir.read("s.ans"), "new2");
    EXPECT_FALSE(dir.exists("s.que.tmp") || dir.exists("s.ans.tmp"));
    EXPECT_FALSE(replaceFilePair("no-dir/s.que", "x", "no-dir/s.ans", "y", &problem));
    EXPECT_NE(problem.find("no-dir/s.que.tmp"), std::string::npos) << problem;
}
