// The answer key that closes a written test: the right choice of every
// printed question struck twice in its row of dots. From the first key of
// the run on, faults no longer end the program. The finished printout is
// handed to the printer as one job and kept as a PDF beside the data.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/printout_pdf.h"
#include "shell/run.h"
#include "written/written.h"

namespace {

// The dot of the right choice becomes an asterisk struck twice, so it
// comes out bold; the backspace keeps every pattern 13 columns wide.
constexpr const char* kKeyPatterns[] = {
    ".  .  .  .  .",     "*\b*  .  .  .  .", ".  *\b*  .  .  .", ".  .  *\b*  .  .",
    ".  .  .  *\b*  .", ".  .  .  .  *\b*",
};

// A test finished within the same second as the one before keeps both PDFs.
std::string freePdfPath(const DateTime& when) {
    std::string name = writtenTestPdfName(when);
    std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2; std::filesystem::exists(name); ++n) name = stem + "-" + std::to_string(n) + ".pdf";
    return name;
}

// A spooler reports a refused job only at its end, and the PDF is made
// after the key: both come after faults stopped ending the program, so the
// user is told here or not at all.
void ShowPrintoutTrouble(Run& run, const std::vector<std::string>& notes) {
    auto& io = run.io;
    int row = 14;
    for (const auto& note : notes) {
        io.moveCursor(row++, 1);
        io.printText(note.substr(0, 80), true);
    }
    io.moveCursor(row + 1, 34);
    io.printText("Press Any Key", true);
    io.waitKey();
}

void FinishPrintout(Run& run) {
    auto& io = run.io;
    std::string stream = io.printer.stopRecording();
    std::vector<std::string> notes;
    if (!io.printer.endJob()) notes.push_back("The printer did not take this test: " + io.printer.problem());
    std::string problem;
    if (!renderPrintoutPdf(stream, freePdfPath(io.clock.now()), &problem)) {
        io.faults.raise("cannot write the PDF of the written test: " + problem);
        notes.push_back("No PDF of this test: " + problem);
    }
    if (!notes.empty()) ShowPrintoutTrouble(run, notes);
}

}  // namespace

std::string writtenTestPdfName(const DateTime& when) {
    char name[64];
    std::snprintf(name, sizeof name, "written-test-%04d%02d%02d-%02d%02d%02d.pdf", when.year, when.month, when.day,
                  when.hour, when.minute, when.second);
    return name;
}

void PrintKeyEntry(Run& run, int k, int n, float v) {
    auto& printer = run.io.printer;
    int value = static_cast<int>(v);
    // A damaged key value prints nothing; the next entry tabs to its own group.
    if (static_cast<float>(value) != v || value < 0 || value > 5) return;
    printer.tabTo(28 * k - 28);
    printer.printUsing("###) ", static_cast<float>(n));
    printer.printText(kKeyPatterns[value]);
}

Step PrintAnswerKey(Run& run) {
    auto& io = run.io;
    io.faults.skipFaults = true;
    auto& printer = io.printer;
    for (int i = 0; i < 5; ++i) printer.lineEnd();
    for (int r = 1; r <= 50; ++r) {
        for (int k = 1; k <= 3; ++k) {
            int n = r + 50 * (k - 1);
            PrintKeyEntry(run, k, n, run.answerKey[static_cast<size_t>(n)]);
            run.answerKey[static_cast<size_t>(n)] = 0;
        }
        printer.lineEnd();
    }
    printer.printText("\f", true);
    printer.printText("\f", true);
    FinishPrintout(run);
    return Step::MainMenu;
}
