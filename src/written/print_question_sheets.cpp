// The printed question sheets: the chosen questions of one subject, numbered
// on from the subjects before it in the same written test, six to a page,
// with the right answer of each kept for the answer key.
#include <string>

#include "paper/written_printout.h"
#include "setup/setup.h"
#include "shell/run.h"
#include "written/written.h"

namespace {

// The titles of the subjects that gave the test questions, in the order
// they joined it, name the test in its PDF.
void NoteSubject(Run& run) {
    std::string title = run.chosenFile;
    for (int k = 1; k <= run.subjectCount && k < static_cast<int>(run.subjectTitle.size()); ++k)
        if (run.subjectFile[static_cast<size_t>(k)] == run.chosenFile) title = run.subjectTitle[static_cast<size_t>(k)];
    while (!title.empty() && title.back() == ' ') title.pop_back();
    if (!run.writtenSubjects.empty()) run.writtenSubjects += ", ";
    run.writtenSubjects += title;
}

}  // namespace

Step PrintQuestionSheets(Run& run) {
    auto& io = run.io;
    if (run.printedCount == 0) {
        run.answerKey.fill(0);
        io.printer.startRecording();
        run.writtenSubjects.clear();
    }
    const float printedBefore = run.printedCount;
    // Positions past the subject's own questions hold record 0 or questions
    // of an earlier subject, so a larger request prints what the subject holds.
    const float held = static_cast<float>(WholeQuestions(run));
    for (float q = 1; q <= run.questionsWanted && q <= held; ++q) {
        run.printedCount += 1;
        if (run.printedCount > kMaxWrittenQuestions) {
            io.moveCursor(12, 20);
            io.printText("You Can Have Only 150 Questions Per Test", true);
            break;
        }
        // A read dropped under the fault rule leaves the previous question
        // in the buffers, and it is printed and keyed again under the new number.
        LoadQuestion(run, run.questionOrder[static_cast<size_t>(q)]);
        PageFill page{static_cast<int>(run.questionsOnPage), run.linesOnPage};
        printQuestionOnPage(io.printer, page, run.printedCount, run.questionRecord, run.answerRecord,
                            run.longQuestion ? &*run.longQuestion : nullptr);
        run.questionsOnPage = static_cast<float>(page.questions);
        run.linesOnPage = page.lines;
        run.answerKey[static_cast<size_t>(run.printedCount)] = run.answerRecord.correctChoice;
    }
    // A subject that added no question to the test does not name it.
    if (run.printedCount > printedBefore && printedBefore < kMaxWrittenQuestions) NoteSubject(run);

    if (run.printedCount > kMaxWrittenQuestions) return Step::PrintAnswerSheet;
    io.moveCursor(12, 26);
    io.printText("Do you want to add to this test (Y/N)?", true);
    std::string k = io.waitKey();
    if (k == "Y" || k == "y") return Step::SubjectSelection;
    return Step::PrintAnswerSheet;
}
