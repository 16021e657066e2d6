// The answer key that closes a written test: the right choice of every
// printed question struck twice in its row of dots. From the first key of
// the run on, faults no longer end the program. The finished printout is
// handed to the printer as one job and kept as a PDF beside the data.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "paper/written_printout.h"
#include "pdf/printout_pdf.h"
#include "shell/run.h"
#include "written/written.h"

namespace {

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

std::string dateOf(const DateTime& when) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year, when.month, when.day);
    return text;
}

// Names the test in its sheet's code: its subjects and the moment it was
// printed, hashed (FNV-1a) to eight hex digits.
std::string testIdOf(const std::string& subjects, const DateTime& when) {
    std::uint32_t hash = 2166136261u;
    char moment[32];
    std::snprintf(moment, sizeof moment, "|%04d%02d%02d%02d%02d%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    for (char c : subjects + moment) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char id[9];
    std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(hash));
    return id;
}

// The PDF's answer sheet is the gradable one, as version A, with as many
// rows as questions were printed; a test with none keeps the printed sheet.
std::optional<SheetPrint> GradableSheet(const Run& run, const WrittenKey& key, const DateTime& when) {
    int printed = std::min(static_cast<int>(run.printedCount), kMaxWrittenQuestions);
    if (printed < 1) return std::nullopt;
    SheetPrint sheet;
    sheet.code.testId = testIdOf(run.writtenSubjects, when);
    sheet.code.version = 'A';
    for (int n = 1; n <= printed; ++n) {
        float v = key[static_cast<size_t>(n)];
        sheet.code.key += v >= 1 && v <= 5 && static_cast<float>(static_cast<int>(v)) == v
                              ? static_cast<char>('A' + static_cast<int>(v) - 1)
                              : '-';
    }
    sheet.testLine = run.writtenSubjects;
    return sheet;
}

void FinishPrintout(Run& run, const WrittenKey& key) {
    auto& io = run.io;
    std::string stream = io.printer.stopRecording();
    std::vector<std::string> notes;
    if (!io.printer.endJob()) notes.push_back("The printer did not take this test: " + io.printer.problem());
    std::string problem;
    DateTime when = io.clock.now();
    PrintoutPart part{stream, run.writtenSubjects + "   " + dateOf(when), GradableSheet(run, key, when)};
    std::string pdf = freePdfPath(when);
    if (!renderPrintoutPdf({part}, run.printoutPaper, pdf, &problem)) {
        run.writtenPdfs.emplace_back();
        io.faults.raise("cannot write the PDF of the written test: " + problem);
        notes.push_back("No PDF of this test: " + problem);
    } else {
        run.writtenPdfs.push_back(pdf);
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

void PrintKeyEntry(Run& run, int k, int n, float v) { printKeyEntry(run.io.printer, k, n, v); }

Step PrintAnswerKey(Run& run) {
    auto& io = run.io;
    io.faults.skipFaults = true;
    const WrittenKey key = run.answerKey;   // the PDF's sheet needs it after the key empties it
    printAnswerKey(io.printer, key);
    run.answerKey.fill(0);
    FinishPrintout(run, key);
    return Step::MainMenu;
}
