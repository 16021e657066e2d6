// One timed question: the framed question and its choices, a live
// countdown, one key as the answer, its echo and the verdict. A long
// question's frame and choices take the rows they need.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/rounding.h"
#include "review/question_screen.h"
#include "review/review.h"
#include "shell/run.h"

namespace {

constexpr const char* kCountdownMask = "Remaining Time: ### seconds";

void DrawFrame(Run& run, const QuestionScreen& screen) {
    auto& io = run.io;
    const std::string rule(69, '\xCD');
    io.moveCursor(3, 6);
    io.printText("\xC9" + rule + "\xBB", true);
    for (int k = 1; k <= screen.textRows; ++k) {
        io.moveCursor(3 + k, 6);
        io.printText("\xBA  ");
        if (run.longQuestion)
            io.printStored(fixedWidth(run.longQuestion->text[static_cast<size_t>(k - 1)], kQuestionLineWidth));
        else
            io.printStored(run.questionRecord.textLine(k));
        io.printText("  \xBA", true);
    }
    io.moveCursor(4 + screen.textRows, 6);
    io.printText("\xC8" + rule + "\xBC", true);
}

// Each choice of a long question on the rows it needs, the rows after its
// first under its text, clear of the letter.
void DrawLongChoices(Run& run, const QuestionScreen& screen) {
    auto& io = run.io;
    const auto& choices = run.longQuestion->choices;
    for (size_t k = 0; k < choices.size(); ++k) {
        auto rows = choiceLines(choices[k]);
        const int first = screen.choiceRow[k + 1];
        io.moveCursor(first, 15);
        io.printStored(fixedWidth(std::string(1, static_cast<char>('A' + k)) + ") " + rows[0], kChoiceWidth), true);
        for (size_t r = 1; r < rows.size(); ++r) {
            io.moveCursor(first + static_cast<int>(r), 15 + static_cast<int>(kChoiceLabelWidth));
            io.printStored(fixedWidth(rows[r], kChoiceTextWidth), true);
        }
    }
}

void DrawQuestion(Run& run) {
    auto& io = run.io;
    const QuestionScreen screen = run.longQuestion ? longQuestionScreen(*run.longQuestion) : recordQuestionScreen();
    const int end = run.longQuestion ? screen.answerRow + (run.originalAnswer ? 1 : 0) : 14;
    // The rows of the question before are blanked too, so that nothing of
    // a long one stays under a shorter one.
    for (int row = 2; row <= std::max({14, run.questionScreenEnd, end}); ++row) {
        io.moveCursor(row, 1);
        io.printText(std::string(79, ' '), true);
    }
    io.setColor(14, 1);
    io.moveCursor(1, 1);
    io.printText("question #");
    io.printNumber(run.shownNumber);
    io.printText(" of");
    io.printNumber(run.questionsWanted, true);
    DrawFrame(run, screen);
    if (run.longQuestion) {
        DrawLongChoices(run, screen);
    } else {
        for (int k = 1; k <= 5; ++k) {
            io.moveCursor(7 + k, 15);
            io.printStored(run.answerRecord.choiceLine(k), true);
        }
    }
    if (run.originalAnswer) {
        io.moveCursor(screen.answerRow + 1, 15);
        io.printText("Your original answer was: ");
        io.printStored(std::string(1, *run.originalAnswer), true);
    }
    io.moveCursor(screen.answerRow, 15);
    io.printText("answer: ");
    run.answerRow = screen.answerRow;
    run.questionScreenEnd = end;
}

// Seconds until the countdown, now showing `shown`, shows another value.
// The mask rounds half away from zero, so `shown` stands until the time
// left falls below shown - 0.5; a hair more makes sure it has.
double UntilNextChange(double left, double shown) {
    // For a limit in the millions of seconds the half seconds drown in
    // rounding, and the sum below could call for no wait at all.
    if (left > 1e6) return 1.0;
    double wait = left - (shown - 0.5) + 0.001;
    return std::max(0.0, std::min(wait, left));
}

// Counts down until a key comes or the time is up; "" when it ran out.
// The deadline lies on the monotonic clock, so a question on screen at
// midnight still ends after its limit, and the numbers shown are the ones
// the time of day would give.
std::string AwaitAnswer(Run& run) {
    auto& io = run.io;
    const double shownAt = io.monotonicSeconds();
    const double deadline = shownAt + run.secondsPerQuestion;
    std::string pressedKey;
    io.console.showCursor(false);
    while (pressedKey.empty() && io.monotonicSeconds() < deadline) {
        float left = static_cast<float>(deadline - io.monotonicSeconds());
        io.moveCursor(1, 25);
        io.printUsing(kCountdownMask, left, true);
        pressedKey = io.pollKey();
        // Sleep until a key comes or the shown number next changes, rather
        // than redrawing the same digits hundreds of times a second.
        if (pressedKey.empty()) io.awaitKey(UntilNextChange(deadline - io.monotonicSeconds(), roundHalfAway(left)));
    }
    run.timedOut = pressedKey.empty();
    run.answerSeconds = std::min(io.monotonicSeconds() - shownAt, static_cast<double>(run.secondsPerQuestion));
    // Only the time a question stood waiting counts towards the test's
    // time, so the verdict's pause and the loading in between never do;
    // a limit of 0 or less ends the wait before it starts.
    run.answeringSeconds += std::max(0.0, std::min(io.monotonicSeconds(), deadline) - shownAt);
    io.console.showCursor(true);
    return pressedKey;
}

}  // namespace

Asked AskQuestion(Run& run) {
    auto& io = run.io;
    DrawQuestion(run);
    std::string pressedKey = AwaitAnswer(run);
    io.setColor(15, 1);
    if (pressedKey.empty()) pressedKey.push_back('@');
    if (pressedKey == std::string(1, key::kEscape)) return Asked::Abandoned;
    for (char& c : pressedKey)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    io.moveCursor(run.answerRow, 23);
    io.printText(pressedKey, true);
    run.givenChoice = static_cast<float>(static_cast<unsigned char>(pressedKey[0])) - 64;
    io.moveCursor(run.answerRow, 25);
    if (run.givenChoice == run.answerRecord.correctChoice) {
        io.printText("is Right", true);
    } else {
        io.printText("is Wrong", true);
        io.tone(999, 1);
    }
    // A key typed during the pause ends it and nothing more: out of habit a
    // student types a letter and Enter, and that Enter must not answer a
    // question not yet read. Escape is the exception: it still leaves.
    return io.pauseSeconds(1) ? Asked::AnsweredThenAbandoned : Asked::Answered;
}
