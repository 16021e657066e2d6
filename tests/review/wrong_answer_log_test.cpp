// Which wrong-answer log a review test keeps when other tests of the same
// subject run at the same time: each its own, the shared name first.
#include <gtest/gtest.h>

#include "review/review_fixture.h"
#include "setup/setup.h"

namespace {

// The set-up of a review test of subject S by `run`, all questions.
void SetUpReviewTest(Harness& h, Run& run) {
    run.chosenFile = "S";
    run.writtenMode = 0;
    h.keys.type("Ann\r\r\r");  // name, all questions, 120 seconds
    PrepareTest(run);
}

}  // namespace

TEST(WrongAnswerLog, ATestRunningAlongsideAnotherKeepsItsOwnLog) {
    Harness h;
    h.writeSubject("S", {makeQuestion({"One"})}, {makeAnswer({"A", "B"}, 1)});
    WrongAnswerRecord left;
    left.questionNumber = 1;
    left.givenChoice = 2;
    h.dir.write("S.wrg", left.encode());  // left by a test abandoned earlier

    SetUpReviewTest(h, h.run);
    EXPECT_EQ(h.run.wrongFile.path(), "S.wrg");
    EXPECT_EQ(h.run.wrongCount, 1);  // the left-over, as for one user

    // A second test while the first still runs: a log of its own.
    ::Run second{h.io};
    SetUpReviewTest(h, second);
    EXPECT_EQ(second.wrongFile.path(), "S.wrg.2");
    EXPECT_EQ(second.wrongCount, 0);
    ::Run third{h.io};
    SetUpReviewTest(h, third);
    EXPECT_EQ(third.wrongFile.path(), "S.wrg.3");

    // The second one leaves its test (Escape and a new subject choice
    // close its files); its log, with an entry, goes to the next test.
    second.wrongFile.write(1, left.encode());
    second.closeSubjectFiles();
    ::Run fourth{h.io};
    SetUpReviewTest(h, fourth);
    EXPECT_EQ(fourth.wrongFile.path(), "S.wrg.2");
    EXPECT_EQ(fourth.wrongCount, 1);
    // The shared log's bytes are what one user's test has always left.
    EXPECT_EQ(h.dir.read("S.wrg"), left.encode());
}
