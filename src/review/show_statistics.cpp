// The results of a finished review test: score and elapsed time in a red
// box with a shadow, and the test's record appended to the score log
// before the key that ends the screen is read.
#include <string>

#include "platform/rounding.h"
#include "review/review.h"
#include "shell/run.h"

namespace {

constexpr float kSecondsPerDay = 86400;

// A test with no questions scores 0 and averages 0 rather than dividing
// by zero.
float PerQuestion(float value, float questions) { return questions == 0 ? 0 : value / questions; }

void DrawBox(Run& run) {
    auto& io = run.io;
    for (int r = 8; r <= 14; ++r) {
        io.moveCursor(r + 1, 26);
        io.setColor(0, 0);
        io.printText(std::string(30, ' '), true);
        io.moveCursor(r, 25);
        io.setColor(4, 4);
        io.printText(std::string(30, ' '), true);
    }
}

void FillScoreRecord(Run& run) {
    auto& io = run.io;
    ScoreRecord& record = run.scoreRecord;
    record.testDate = io.dateText();
    record.testTime = io.timeText();
    record.takerName = fixedWidth(run.takerName, 20);
    record.subjectName = fixedWidth(run.chosenFile, 8);
    record.questionCount = toInt16(run.questionsWanted);
    record.rightCount = toInt16(run.rightCount);
    record.scorePercent = toInt16(run.scorePercent);
    record.elapsedSeconds = toInt16(run.elapsedSeconds);
}

// Another certprep in the same directory may have appended since start-up,
// so the record goes after the whole records on disk, under a lock; alone,
// that is the record after scoreCount. A write dropped under the fault rule
// leaves the count as it was.
void AppendScoreRecord(Run& run) {
    if (auto number = run.scoreFile.append(run.scoreRecord.encode())) run.scoreCount = static_cast<float>(*number);
}

}  // namespace

void ShowStatistics(Run& run) {
    auto& io = run.io;
    io.setColor(14, 1);
    io.clearScreen();
    run.scorePercent = PerQuestion(run.rightCount * 100, run.questionsWanted);
    float now = io.clockSeconds();
    // The time of day starts again at midnight; a test that ran across it
    // took a day less than the readings say.
    if (now < run.startTime) now += kSecondsPerDay;
    run.elapsedSeconds = (now - 3 * run.questionsWanted) - run.startTime;
    DrawBox(run);
    io.setColor(15, 4);
    io.moveCursor(8, 26);
    io.printText("Statistics for ");
    io.printStored(run.takerName, true);
    io.moveCursor(10, 27);
    io.printNumber(run.rightCount);
    io.printText("right out of");
    io.printNumber(run.questionsWanted);
    io.printText("answered", true);
    io.moveCursor(11, 33);
    io.printUsing("Test Score: ###%", run.scorePercent, true);
    io.moveCursor(12, 31);
    io.printUsing("Time Elapsed: ###", run.elapsedSeconds);
    io.printText(" sec.", true);
    io.moveCursor(13, 26);
    io.printUsing("Avg Time per Ques: ##.#", PerQuestion(run.elapsedSeconds, run.questionsWanted));
    io.printText(" sec.", true);
    // With the print window at its start-up rows 1-24 this line end scrolls
    // the whole display up by one row.
    io.setColor(14, 1);
    io.moveCursor(24, 27);
    io.printText("Press Any Key To Continue", true);
    FillScoreRecord(run);
    AppendScoreRecord(run);
    io.waitKey();
}
