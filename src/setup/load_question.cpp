// One question and its answer read into the run's buffers, for the review
// test, the wrong-answer review and the printed question sheets alike.
#include "files/records.h"
#include "setup/setup.h"
#include "shell/run.h"

void LoadQuestion(Run& run, double n) {
    if (auto bytes = run.questionFile.read(n)) run.questionRecord = QuestionRecord::decode(*bytes);
    if (auto bytes = run.answerFile.read(n)) run.answerRecord = AnswerRecord::decode(*bytes);
    // The whole text only while it belongs to the records just read: an
    // entry for records that have changed since is passed over.
    run.longQuestion.reset();
    const LongEntry* entry = liveEntry(run.longEntries, static_cast<long>(n), run.questionRecord.encode(),
                                       run.answerRecord.encode());
    // A right choice the whole text does not have would point at nothing.
    if (entry && run.answerRecord.correctChoice <= static_cast<int>(entry->question.choices.size()))
        run.longQuestion = entry->question;
}
