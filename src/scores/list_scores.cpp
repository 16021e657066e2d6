// The score listing: every record of the score log, oldest first, one line
// each, scrolling in a window between the fixed header and the key prompt,
// with a pause after every 19 lines.
#include <algorithm>
#include <string>

#include "shell/run.h"
#include "scores/scores.h"

namespace {

constexpr int kLinesPerPage = 19;

void DrawScoreHeader(Run& run) {
    auto& io = run.io;
    for (const char* text : {"   Date       ", "Time        ", "Test Taker          ", "Subject     ", "#Ans ",
                             "Rght ", "Scr  ", "Secs"})
        io.printText(text);
    io.printText("", true);
    io.printText(std::string(80, '\xCD'), true);
}

void PrintScoreLine(Run& run) {
    auto& io = run.io;
    const ScoreRecord& r = run.scoreRecord;
    io.printStored(r.testDate);
    io.printText("   ");
    io.printStored(r.testTime);
    io.printText("   ");
    io.printStored(r.takerName);
    io.printText("  ");
    io.printStored(r.subjectName);
    io.printText("    ");
    io.printUsing("###", r.questionCount);
    io.printText("  ");
    io.printUsing("###", r.rightCount);
    io.printText("  ");
    io.printUsing("###", r.scorePercent);
    io.printText("  ");
    io.printUsing("###", r.elapsedSeconds, true);
}

}  // namespace

Step ListScores(Run& run) {
    auto& io = run.io;
    io.setColor(15, 1, 1);
    io.clearScreen();
    DrawScoreHeader(run);
    io.moveCursor(25, 35);
    io.printText("Press Any Key");
    io.setPrintWindow(3, 23);
    io.setColor(14, 1);

    // Records that another certprep in this directory appended meanwhile
    // are listed too.
    if (run.scoreFile.isOpen())
        run.scoreCount = std::max(run.scoreCount, static_cast<float>(run.scoreFile.wholeRecords()));

    int lineCounter = 1;
    for (long recordNumber = 1; recordNumber <= run.scoreCount; ++recordNumber) {
        // A read dropped under the fault rule leaves the previous record in
        // the buffer, and its line is shown again.
        if (auto bytes = run.scoreFile.read(static_cast<double>(recordNumber)))
            run.scoreRecord = ScoreRecord::decode(*bytes);
        if (lineCounter == kLinesPerPage + 1) {
            io.waitKey();
            lineCounter = 1;
        }
        PrintScoreLine(run);
        ++lineCounter;
    }

    // From here on the whole screen is one window, for the rest of the run.
    io.setPrintWindow(1, 25);
    io.waitKey();
    io.setColor(0, 0, 0);
    return Step::MainMenu;
}
