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

void startPickTest(Tmux& t, const std::string& name, const std::string& seconds) {
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("1 - Algebra")) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Type your first & last name:")) << t.lastScreen();
    t.type(name);
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Press <RETURN> for all 3 questions")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("How many seconds per question?")) << t.lastScreen();
    if (!seconds.empty()) t.type(seconds);
    t.sendKey("Enter");
}
