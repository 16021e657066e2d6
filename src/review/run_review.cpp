// The body of a review test: the questions in their shuffled order, the
// right answers counted and every wrong one logged at once, then the
// results and the review of the wrong answers.
#include <string>

#include "platform/rounding.h"
#include "review/review.h"
#include "shell/run.h"
#include "setup/setup.h"

namespace {

// On disk before the next question, so that a test left with Escape or
// cut off keeps every wrong answer for the next review of the subject.
void LogWrongAnswer(Run& run, double n) {
    run.wrongAnswerRecord.questionNumber = toInt16(n);
    run.wrongAnswerRecord.givenChoice = toInt16(run.givenChoice);
    run.wrongCount += 1;
    run.wrongFile.write(run.wrongCount, run.wrongAnswerRecord.encode());
}

}  // namespace

// Written before the next question too, so that a killed test keeps it.
void RecordInHistory(Run& run, double n, bool inReview) {
    const auto record = static_cast<size_t>(n);
    if (run.history == nullptr || record < 1 || record > run.questionKeys.size()) return;
    GivenAnswer answer;
    answer.student = run.takerName;
    answer.subject = run.chosenFile;
    answer.question = run.questionKeys[record - 1];
    const int key = static_cast<int>(run.givenChoice) + 64;
    if (!run.timedOut) answer.choice = key > 32 && key < 127 ? std::string(1, static_cast<char>(key)) : "?";
    answer.right = run.answerRecord.correctChoice == run.givenChoice;
    answer.secondsTaken = run.answerSeconds;
    answer.secondsAllowed = run.secondsPerQuestion;
    answer.review = inReview;
    run.history->recordAnswer(answer);
}

Step RunReviewTest(Run& run) {
    const float limit = run.questionsWanted;
    for (int q = 1; q <= limit && q <= kMaxQuestions; ++q) {
        run.shownNumber = static_cast<float>(q);
        double n = roundHalfEven(run.questionOrder[q]);
        LoadQuestion(run, n);
        const Asked asked = AskQuestion(run);
        if (asked == Asked::Abandoned) return Step::MainMenu;
        RecordInHistory(run, n);
        if (run.answerRecord.correctChoice == run.givenChoice)
            run.rightCount += 1;
        else
            LogWrongAnswer(run, n);
        if (asked == Asked::AnsweredThenAbandoned) return Step::MainMenu;
    }
    ShowStatistics(run);
    if (ReviewWrongAnswers(run) == Asked::Abandoned) return Step::MainMenu;
    return Step::SubjectSelection;
}
