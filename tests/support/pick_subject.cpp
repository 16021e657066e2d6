#include "support/pick_subject.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/tmux.h"

void writePickSubject(const TempDir& dir) {
    dir.write("files.lst", "alg,Algebra\r\n");
    std::vector<QuestionRecord> questions;
    std::vector<AnswerRecord> answers;
    for (int k = 1; k <= 3; ++k) {
        questions.push_back(makeQuestion({std::string("Pick ") + static_cast<char>('A' + k - 1)}));
        answers.push_back(makeAnswer({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, k));
    }
    dir.write("alg.que", questionFileBytes(questions));
    dir.write("alg.ans", answerFileBytes(answers));
}

void startReviewTest(Tmux& t, const std::string& title, int questions, const std::string& name,
                     const std::string& seconds) {
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("1 - " + title)) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Type your first & last name:")) << t.lastScreen();
    t.type(name);
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Press <RETURN> for all " + std::to_string(questions) + " questions")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("How many seconds per question?")) << t.lastScreen();
    if (!seconds.empty()) t.type(seconds);
    t.sendKey("Enter");
}

void startPickTest(Tmux& t, const std::string& name, const std::string& seconds) {
    startReviewTest(t, "Algebra", 3, name, seconds);
}

void writeWrittenTest(Tmux& t, const std::string& title) {
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("2");
    ASSERT_TRUE(t.waitForText("1 - " + title)) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("how many questions do you want:")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Do you want to add to this test (Y/N)?")) << t.lastScreen();
    t.sendKey("n");
}
