// The printed question sheets: the chosen questions of one subject, numbered
// on from the subjects before it in the same written test, six to a page,
// with the right answer of each kept for the answer key.
#include <string>

#include "setup/setup.h"
#include "shell/run.h"
#include "written/written.h"

namespace {

constexpr int kQuestionsPerPage = 6;

// A line that starts with two blanks ends the question, whatever follows.
bool isEmptyLine(const std::string& line) { return line.compare(0, 2, "  ") == 0; }

void PrintQuestionBlock(Run& run) {
    auto& printer = run.io.printer;
    const QuestionRecord& q = run.questionRecord;
    printer.printUsing("###", run.printedCount);
    printer.printText(". ");
    printer.tabTo(6);
    printer.printText(q.textLine1, true);
    if (!isEmptyLine(q.textLine2)) {
        printer.tabTo(6);
        printer.printText(q.textLine2, true);
        if (!isEmptyLine(q.textLine3)) {
            printer.tabTo(6);
            printer.printText(q.textLine3, true);
        }
    }
    printer.lineEnd();
    for (int k = 1; k <= 5; ++k) {
        printer.tabTo(8);
        printer.printText(run.answerRecord.choiceLine(k), true);
    }
    printer.lineEnd();
    printer.lineEnd();
}

}  // namespace

Step PrintQuestionSheets(Run& run) {
    auto& io = run.io;
    if (run.printedCount == 0) {
        run.answerKey.fill(0);
        io.printer.startRecording();
    }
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
        run.questionsOnPage += 1;
        // A read dropped under the fault rule leaves the previous question
        // in the buffers, and it is printed and keyed again under the new number.
        LoadQuestion(run, run.questionOrder[static_cast<size_t>(q)]);
        PrintQuestionBlock(run);
        if (run.questionsOnPage == kQuestionsPerPage) {
            io.printer.printText("\f", true);
            run.questionsOnPage = 0;
        }
        run.answerKey[static_cast<size_t>(run.printedCount)] = run.answerRecord.correctChoice;
    }

    if (run.printedCount > kMaxWrittenQuestions) return Step::PrintAnswerSheet;
    io.moveCursor(12, 26);
    io.printText("Do you want to add to this test (Y/N)?", true);
    std::string k = io.waitKey();
    if (k == "Y" || k == "y") return Step::SubjectSelection;
    return Step::PrintAnswerSheet;
}
