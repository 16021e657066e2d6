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
    h.dir.write("big.ans", answerFileBytes(std::vector<AnswerRecord>(1001, makeAnswer({"a", "b", "c", "d", "e"}, 1))));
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

TEST(HostileFiles, TruncatedRecordsAreNeverAsked) {
    Harness h;
    h.dir.write("files.lst", "cut,Cut short\r\n");
    // One whole question and part of a second, and the same of their answers.
    h.dir.write("cut.que", questionFileBytes({makeQuestion({"Whole question"}), makeQuestion({"Cut"})}).substr(0, 300));
    h.dir.write("cut.ans", answerFileBytes({makeAnswer({"Alpha", "Bravo"}, 1), makeAnswer({"Cut"}, 1)}).substr(0, 400));
    StartTestOfSubjectOne(h);
    // Each key after the verdict's one-second pause, which would take it.
    h.keys.type("a");          // right
    h.keys.typeAt(2.0, " ");   // results; no wrong answer to review
    h.keys.typeAt(3.0, "\x1b" "6");
    RunProgram(h.run);
    EXPECT_EQ(h.run.rightCount, 1);
    std::string log = h.dir.read("test.sco");
    ASSERT_EQ(log.size(), ScoreRecord::kLength);
    EXPECT_EQ(ScoreRecord::decode(log).questionCount, 1) << "a partial record is not a question";
    EXPECT_FALSE(h.dir.exists("cut.wrg"));
}

TEST(HostileFiles, QuestionsWithoutAnswersOrWithRightChoicesOutOfRangeAreLeftOut) {
    // Left to time out, a question without its answer record, or with a
    // right choice of 0, would score right; one of 99 or 255 would end the
    // program at the review. None of them is asked.
    Harness h;
    h.dir.write("files.lst", "bad,Damaged answers\r\n");
    h.dir.write("bad.que", questionFileBytes({makeQuestion({"Zero?"}), makeQuestion({"Far?"}), makeQuestion({"Sound?"}),
                                              makeQuestion({"Unset?"}), makeQuestion({"No answer?"})}));
    h.dir.write("bad.ans", answerFileBytes({makeAnswer({"a", "b"}, 0), makeAnswer({"a", "b"}, 99),
                                            makeAnswer({"a", "b"}, 2), makeAnswer({"a", "b"}, 255)}));
    StartTestOfSubjectOne(h);
    // Each key after the verdict's one-second pause, which would take it.
    h.keys.type("a");          // wrong: the one question asked is "Sound?"
    h.keys.typeAt(2.0, " ");   // results
    h.keys.typeAt(3.0, "a");   // the review asks it again
    h.keys.typeAt(7.0, "\x1b" "6");
    RunProgram(h.run);
    EXPECT_EQ(h.run.questionsWanted, 1);
    std::string log = h.dir.read("test.sco");
    ASSERT_EQ(log.size(), ScoreRecord::kLength);
    EXPECT_EQ(ScoreRecord::decode(log).questionCount, 1);
    EXPECT_EQ(ScoreRecord::decode(log).rightCount, 0);
}
