// A subject whose questions say their own right answer, opened on the run
// the way the set-up leaves it, for the tests of a review test's run.
#pragma once

#include <string>
#include <vector>

#include "support/harness.h"

// Question k reads "Question k" and its right choice is correct[k - 1].
inline void OpenSubject(Harness& h, const std::string& name, const std::vector<int>& correct) {
    std::vector<QuestionRecord> questions;
    std::vector<AnswerRecord> answers;
    for (size_t k = 1; k <= correct.size(); ++k) {
        questions.push_back(makeQuestion({"Question " + std::to_string(k)}));
        answers.push_back(makeAnswer({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, correct[k - 1]));
    }
    h.writeSubject(name, questions, answers);
    Run& run = h.run;
    run.chosenFile = name;
    run.questionFile.open(name + ".que", QuestionRecord::kLength);
    run.answerFile.open(name + ".ans", AnswerRecord::kLength);
    run.wrongFile.open(name + ".wrg", WrongAnswerRecord::kLength);
    run.scoreFile.open("test.sco", ScoreRecord::kLength);
    run.questionsInFile = static_cast<float>(correct.size());
    run.askableQuestions.clear();
    for (size_t k = 1; k <= correct.size(); ++k)
        if (correct[k - 1] >= 1 && correct[k - 1] <= 5) run.askableQuestions.push_back(static_cast<int>(k));
    run.wrongCount = static_cast<float>(run.wrongFile.lengthBytes() / 4);
    run.takerName = "Ann Lee";
    run.secondsPerQuestion = 30;
    run.startTime = h.io.clockSeconds();
    h.io.setColor(14, 1);
    h.io.clearScreen();
}
