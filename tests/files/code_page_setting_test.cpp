// certprep.ini as people and programs write it: comments and other keys
// passed over, a value that names no code page refused with the file's
// name, a FIFO or a directory by that name refused without waiting, and a
// record written only for a code page other than 437.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "files/code_page_setting.h"
#include "platform/code_page.h"
#include "support/harness.h"

TEST(CodePageSetting, TheRecordIsReadAsAPersonWritesIt) {
    const struct {
        const char* content;
        int recorded;            // 0: none
        const char* problem;     // "" when it reads
    } cases[] = {
        {"codepage=850\n", 850, ""},
        {"# written by hand\r\n\r\n  CodePage = cp866  \r\n", 866, ""},
        {"paper=a4\ncodepage=852\ncodepage=437\n", 852, ""},
        {"# nothing yet\n", 0, ""},
        {"codepage=utf8\n", 0, "certprep.ini: codepage=utf8: \"utf8\" is no code page number (such as 437, 850 or 866)"},
        {"codepage=999\n", 0, "certprep.ini: codepage=999: code page 999 is unknown here"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("certprep.ini", c.content);
        std::string problem;
        auto recorded = recordedCodePage(&problem);
        EXPECT_EQ(recorded.value_or(0), c.recorded) << c.content;
        EXPECT_EQ(problem, c.problem) << c.content;
    }
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() + "/certprep.ini").c_str(), 0644), 0);
    std::string problem;
    EXPECT_FALSE(recordedCodePage(&problem));
    EXPECT_EQ(problem, "certprep.ini: not a regular file; move it away or make it one");
}

TEST(CodePageSetting, OnlyTextStoredOutside437TiesTheDirectory) {
    TempDir dir;
    std::string problem;
    setStoredCodePage(*CodePage::named("437", &problem));
    ASSERT_TRUE(rememberCodePage(&problem)) << problem;
    EXPECT_FALSE(dir.exists("certprep.ini"));
    setStoredCodePage(*CodePage::named("866", &problem));
    ASSERT_TRUE(rememberCodePage(&problem)) << problem;
    EXPECT_EQ(recordedCodePage().value_or(0), 866);
    EXPECT_EQ(codePageInForce(), "code page 866 (recorded in certprep.ini)");
    // A record that cannot be written stops the change that needed it.
    TempDir readOnly;
    chmod(readOnly.path().c_str(), 0555);
    if (access(readOnly.path().c_str(), W_OK) != 0) {
        EXPECT_FALSE(rememberCodePage(&problem));
        EXPECT_NE(problem.find("certprep.ini"), std::string::npos) << problem;
    }
    chmod(readOnly.path().c_str(), 0755);
    setStoredCodePage(*CodePage::named("437", &problem));
}
