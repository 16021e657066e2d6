// Start-up on the headless console: the subject list, the stored password
// and the score log, the faults that end the run there, and a whole run
// from start-up to Quit.
#include <gtest/gtest.h>

#include "files/data_files.h"
#include "shell/shell.h"
#include "support/harness.h"

namespace {

void ExpectBlackScreen(const Harness& h) {
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(h.screen.row(r), "") << "row " << r;
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(h.screen.colorAt(r, c), (Color{0, 0})) << r << "," << c;
    }
}

TEST(StartUp, LoadsTheListThePasswordAndTheScoreLog) {
    Harness h;
    h.dir.write("files.lst", "net,Networks\r\nos,\"Systems, basic\"\r\n");
    std::string program(520, 'p');
    program.replace(514, 6, "SECRET");
    h.dir.write("ADD.EXE", program);
    h.dir.write("test.sco", std::string(110, 's'));
    StartUp(h.run);
    EXPECT_EQ(h.run.keyUp, std::string("\0\x48", 2));
    EXPECT_EQ(h.run.keyDown, std::string("\0\x50", 2));
    EXPECT_EQ(h.run.subjectCount, 2);
    EXPECT_EQ(h.run.subjectFile[2], "os");
    EXPECT_EQ(h.run.subjectTitle[2], "Systems, basic");
    EXPECT_EQ(h.run.storedPassword, std::string("SECRET\0\0", 8));
    EXPECT_EQ(h.run.scoreCount, 2);
    EXPECT_TRUE(h.run.scoreFile.isOpen());
    ExpectBlackScreen(h);
}

TEST(StartUp, MissingEditorAndScoreLog) {
    Harness h;
    h.dir.write("files.lst", "");
    StartUp(h.run);
    EXPECT_EQ(h.run.subjectCount, 0);
    EXPECT_EQ(h.run.storedPassword, std::string(8, '\0'));
    EXPECT_FALSE(h.dir.exists("ADD.EXE")) << "no editor file is made up";
    EXPECT_TRUE(h.dir.exists("test.sco"));
    EXPECT_EQ(h.dir.read("test.sco"), "");
    EXPECT_EQ(h.run.scoreCount, 0);
}

TEST(StartUp, FindsItsFilesInAnyLetterCase) {
    Harness h;
    h.dir.write("FILES.LST", "NET,Networks\r\n");
    std::string program(600, 'p');
    program.replace(514, 8, "abcdefgh");
    h.dir.write("add.exe", program);
    h.dir.write("Test.Sco", std::string(54, 's'));
    StartUp(h.run);
    EXPECT_EQ(h.run.subjectFile[1], "NET");
    EXPECT_EQ(h.run.storedPassword, "abcdefgh");
    EXPECT_EQ(h.run.scoreCount, 1);
    EXPECT_FALSE(h.dir.exists("test.sco")) << "the log found in another case is the one used";
}

TEST(StartUp, ABadSubjectListEndsTheRunOnTheBlackScreen) {
    const struct {
        const char* what;
        const char* content;  // nullptr: no files.lst at all
        const char* report;
    } cases[] = {
        {"missing", nullptr, "files.lst"},
        {"an empty line after the last entry", "net,Networks\r\n\r\n", "files.lst ends inside an entry"},
        {"a name without a title", "net", "files.lst ends inside an entry"},
    };
    for (const auto& c : cases) {
        Harness h;
        if (c.content) h.dir.write("files.lst", c.content);
        try {
            RunProgram(h.run);
            ADD_FAILURE() << c.what << ": the run went on";
        } catch (const Fault& e) {
            EXPECT_NE(std::string(e.what()).find(c.report), std::string::npos) << c.what << ": " << e.what();
        }
        ExpectBlackScreen(h);
        EXPECT_EQ(h.keys.presents, 0) << c.what << ": no menu was shown";
    }
}

TEST(RunProgram, StartsShowsTheMenuAndQuits) {
    Harness h;
    h.dir.write("files.lst", "");
    h.keys.type("x");
    h.keys.type("6");
    RunProgram(h.run);
    EXPECT_EQ(h.run.subjectCount, 0);
    EXPECT_EQ(h.keys.beeps, 1);
    EXPECT_FALSE(h.run.scoreFile.isOpen()) << "every file is closed at the end";
    EXPECT_EQ(h.screen.colorAt(12, 40), (Color{14, 1}));
    EXPECT_EQ(h.screen.cursorRow(), 1);
    EXPECT_EQ(h.screen.cursorColumn(), 1);
    EXPECT_TRUE(h.keys.exhausted());
}

}  // namespace
