// The review of the wrong answers: every question in the subject's log is
// asked again with the logged answer shown and the right one pointed out,
// then the subject's files are closed and the log deleted.
#include <string>
#include <sys/stat.h>

#include "review/question_screen.h"
#include "review/review.h"
#include "setup/setup.h"
#include "shell/run.h"

Asked ReviewWrongAnswers(Run& run) {
    auto& io = run.io;
    io.clearScreen();
    run.questionScreenEnd = 14;
    // Only for this review; every test's set-up asks for its limit again.
    run.secondsPerQuestion = 120;
    for (int entry = 1; entry <= run.wrongCount; ++entry) {
        if (auto bytes = run.wrongFile.read(entry)) run.wrongAnswerRecord = WrongAnswerRecord::decode(*bytes);
        const WrongAnswerRecord& logged = run.wrongAnswerRecord;
        // A log older than the subject's files may name a question that
        // is gone or no longer askable; such an entry is passed over.
        if (!IsAskable(run, logged.questionNumber)) continue;
        run.shownNumber = logged.questionNumber;
        LoadQuestion(run, logged.questionNumber);
        io.setColor(14, 1);
        // Drawn with the question, on the row under its answer line.
        run.originalAnswer = static_cast<char>(logged.givenChoice + 64);
        const Asked asked = AskQuestion(run);
        run.originalAnswer.reset();
        if (asked != Asked::Answered) return Asked::Abandoned;
        // A second try minutes later is an answer too: the history counts
        // it as a same-day review of the question.
        RecordInHistory(run, logged.questionNumber, true);
        if (run.givenChoice != run.answerRecord.correctChoice) {
            const QuestionScreen screen =
                run.longQuestion ? longQuestionScreen(*run.longQuestion) : recordQuestionScreen();
            io.setColor(31, 1);
            io.moveCursor(screen.choiceRow[static_cast<size_t>(run.answerRecord.correctChoice)], 1);
            io.printText("Right Answer->", true);
            if (io.pauseSeconds(1)) return Asked::Abandoned;
        }
    }
    // Deleted while this test still holds it, so that no other test takes
    // it over in between.
    const std::string log = run.wrongFile.path();
    struct stat st {};
    if (stat(log.c_str(), &st) == 0) io.deleteFile(log);
    run.closeSubjectFiles();
    return Asked::Answered;
}
