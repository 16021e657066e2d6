// A subject's two files kept in step even when they were not in step
// before: stray bytes, too few answers, a file that cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/subject_pair.h"
#include "support/harness.h"

namespace {

TEST(SubjectPair, AppendsAfterTheLastWholeQuestionAndDeletesIntoAnEvenPair) {
    TempDir dir;
    QuestionRecord q1 = makeQuestion({"one"}), q2 = makeQuestion({"two"}), q3 = makeQuestion({"three"});
    AnswerRecord a1 = makeAnswer({"A) 1"}, 1), a3 = makeAnswer({"A) 3"}, 1);
    dir.write("S.que", q1.encode() + q2.encode() + "stray!");  // two questions and a cut record
    dir.write("S.ans", a1.encode());                            // only one answer
    SubjectPair bank;
    std::string problem;
    ASSERT_TRUE(bank.open("S", &problem)) << problem;
    EXPECT_EQ(bank.count(), 2);
    EXPECT_EQ(bank.answer(2).correctChoice, 0);  // reads as zeros: no right answer yet

    ASSERT_TRUE(bank.append(q3, a3, &problem)) << problem;
    const std::string zeroAnswer(AnswerRecord::kLength, '\0');
    EXPECT_EQ(dir.read("S.que"), q1.encode() + q2.encode() + q3.encode());  // over the stray bytes
    EXPECT_EQ(dir.read("S.ans"), a1.encode() + zeroAnswer + a3.encode());

    ASSERT_TRUE(bank.remove(1, &problem)) << problem;
    EXPECT_EQ(dir.read("S.que"), q2.encode() + q3.encode());
    EXPECT_EQ(dir.read("S.ans"), zeroAnswer + a3.encode());
    EXPECT_EQ(bank.count(), 2);
    EXPECT_EQ(trimField(bank.question(2).textLine1), "three");
}

TEST(SubjectPair, AFileThatCannotBeReadIsNoEmptySubject) {
    TempDir dir;
    ASSERT_EQ(mkdir("S.que", 0755), 0);
    SubjectPair bank;
    std::string problem;
    EXPECT_FALSE(bank.open("S", &problem));
    EXPECT_NE(problem.find("S.que"), std::string::npos) << problem;
}

}  // namespace
