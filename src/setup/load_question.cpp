// One question and its answer read into the run's buffers, for the review
// test, the wrong-answer review and the printed question sheets alike.
#include "files/records.h"
#include "setup/setup.h"
#include "shell/run.h"

void LoadQuestion(Run& run, double n) {
    if (auto bytes = run.questionFile.read(n)) run.questionRecord = QuestionRecord::decode(*bytes);
    if (auto bytes = run.answerFile.read(n)) run.answerRecord = AnswerRecord::decode(*bytes);
}
