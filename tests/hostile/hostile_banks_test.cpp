// Hostile and damaged data files run through the whole program: each gets
// its settled behaviour, and none crashes, hangs or reaches outside the
// current directory.
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shell/shell.h"
#include "support/harness.h"

namespace {

// Main menu item 1, subject 1, a name, all questions, 120 seconds.
void StartTestOfSubjectOne(Harness& h) { h.keys.type("11\rAnn\r\r\r"); }

}  // namespace

TEST(HostileFiles, AMillionLineSubjectListStartsWithItsFirst45Subjects) {
    Harness h;
    std::string list;
    for (int n = 0; n < 1000000; ++n) list += "s" + std::to_string(n) + ",Subject " + std::to_string(n) + "\r\n";
    h.dir.write("files.lst", list);
    h.keys.type("6");
    RunProgram(h.run);
    EXPECT_EQ(h.run.subjectCount, 45);
    EXPECT_EQ(h.run.subjectFile[45], "s44");
}

TEST(HostileFiles, AHundredMegabyteQuestionFileServesItsFirst1000Questions) {
    Harness h;
    h.dir.write("files.lst", "big,Big subject\r\n");
    int fd = open("big.que", O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(ftruncate(fd, 100L * 1024 * 1024), 0);  // reads as zero-filled records
    close(fd);
    h.dir.write("big.ans", answerFileBytes({makeAnswer({"a", "b", "c", "d", "e"}, 1)}));
    StartTestOfSubjectOne(h);
    h.keys.type("\x1b");  // abandon at the first question
    h.keys.type("6");
    RunProgram(h.run);
    EXPECT_EQ(h.run.questionsWanted, 1000);
    std::set<float> order(h.run.questionOrder.begin() + 1, h.run.questionOrder.end());
    EXPECT_EQ(order.size(), 1000u);
    EXPECT_EQ(*order.begin(), 1);
    EXPECT_EQ(*order.rbegin(), 1000);
}

TEST(HostileFiles, SubjectNamesThatLeaveTheDirectoryNameNoSubject) {
    for (const char* name : {"../outside", "/tmp/outside", "sub\\dir", "..", "a/b"}) {
        Harness h;
        h.dir.write("files.lst", std::string("\"") + name + "\",Escape attempt\r\n");
        h.keys.type("11\r");  // item 1, subject 1: names no subject, the list comes back
        h.keys.type("\x1b" "6");
        RunProgram(h.run);
        EXPECT_EQ(h.run.chosenFile, "") << name;
        EXPECT_FALSE(h.run.questionFile.isOpen()) << name;
    }
}

TEST(HostileFiles, TruncatedRecordsReadAsZerosAndAreJudgedWrong) {
    Harness h;
    h.dir.write("files.lst", "cut,Cut short\r\n");
    // One whole question and part of a second; the answer record cut short.
    h.dir.write("cut.que", questionFileBytes({makeQuestion({"Whole question"}), makeQuestion({"Cut"})}).substr(0, 300));
    h.dir.write("cut.ans", answerFileBytes({makeAnswer({"Alpha", "Bravo"}, 1)}).substr(0, 100));
    StartTestOfSubjectOne(h);
    h.keys.type("a");   // the right choice was cut off: it reads as 0
    h.keys.type(" ");   // results
    h.keys.type("a");   // the review asks it again
    h.keys.type("\x1b" "6");
    RunProgram(h.run);
    EXPECT_EQ(h.run.rightCount, 0);
    std::string log = h.dir.read("test.sco");
    ASSERT_EQ(log.size(), ScoreRecord::kLength);
    EXPECT_EQ(ScoreRecord::decode(log).questionCount, 1) << "a partial record is not a question";
    EXPECT_FALSE(h.dir.exists("cut.wrg"));
}

TEST(HostileFiles, ARightChoiceFarOutOfRangeEndsTheReviewWithAFault) {
    Harness h;
    h.dir.write("files.lst", "bad,Damaged answers\r\n");
    h.dir.write("bad.que", questionFileBytes({makeQuestion({"Which?"})}));
    h.dir.write("bad.ans", answerFileBytes({makeAnswer({"a", "b", "c", "d", "e"}, 99)}));
    StartTestOfSubjectOne(h);
    h.keys.type("a b");  // wrong; results; wrong again in the review, whose marker row is off the screen
    try {
        RunProgram(h.run);
        FAIL() << "the marker row of choice 99 lies off the screen";
    } catch (const Fault& f) {
        EXPECT_NE(std::string(f.what()).find("cursor position out of range"), std::string::npos) << f.what();
    }
    std::string log = h.dir.read("test.sco");
    EXPECT_EQ(log.size(), ScoreRecord::kLength) << "the score record was written before the review";
}
