// The rest of the promised figures, from the real program: start-up to a
// drawn main menu, peak memory through a review test and a 150-question
// written test, the whole written test (printing and its PDF), and the PDF
// rendering of that test's printer stream on its own.
//
//   program_bench <path to certprep> [start-ups to time]
#include <algorithm>
#include <string>
#include <vector>

#include "files/records.h"
#include "pdf/printout_pdf.h"
#include "pty_program.h"

namespace {

using namespace bench;

// 200 questions, so that a written test of all of them stops at 150.
std::string MakeSubjectDirectory() {
    char tmpl[] = "/tmp/certprep-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/files.lst", std::ios::binary) << "big,Two hundred questions\r\n";
    std::ofstream questions(dir + "/big.que", std::ios::binary);
    std::ofstream answers(dir + "/big.ans", std::ios::binary);
    for (int k = 1; k <= 200; ++k) {
        QuestionRecord q;
        q.textLine1 = "Question " + std::to_string(k) + ": which of the following statements holds for";
        q.textLine2 = "this particular case, given everything stated in the chapter?";
        questions << q.encode();
        AnswerRecord a;
        for (int c = 1; c <= 5; ++c) a.choiceLine(c) = "Choice " + std::to_string(c) + " of question " + std::to_string(k);
        a.correctChoice = static_cast<std::int16_t>(1 + k % 5);
        answers << a.encode();
    }
    return dir;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: program_bench <path to certprep> [start-ups]\n");
        return 2;
    }
    const int startups = argc > 2 ? std::atoi(argv[2]) : 20;
    std::string dir = MakeSubjectDirectory();
    setenv("CERTPREP_PRINTER", "printer.prn", 1);

    std::vector<double> startMs;
    for (int n = 0; n < startups; ++n) {
        auto started = Clock::now();
        Program p = Start(argv[1], dir);
        p.expect("QUIT Program");
        startMs.push_back(Since(started) * 1000);
        p.send("6");
        waitpid(p.pid, nullptr, 0);
    }

    Program p = Start(argv[1], dir);
    p.expect("MAIN MENU");
    // A review test of five questions, every answer a, one key for the
    // results, then the review of whatever was wrong.
    p.send("1");
    p.expect("Two hundred");
    // The set-up typed ahead; then each answer after the verdict's pause
    // before it, since a key typed during a pause only ends it. Spare
    // answers for the review only redraw the subject list.
    p.send("1\rBench\r5\r\r");
    p.expect("Remaining Time");
    for (int q = 0; q < 5; ++q) {
        p.send("a");
        p.read(1.3);
    }
    p.send(" ");
    p.read(0.3);
    for (int q = 0; q < 5; ++q) {
        p.send("a");
        p.read(2.3);  // the verdict and the right answer's marker
    }
    p.expect("Use ");
    p.send("\x1b");
    p.expect("MAIN MENU");

    // A written test of all 200: 150 are printed, then the sheet, the key
    // and the PDF.
    p.send("2");
    p.expect("Two hundred");
    p.send("1\r");
    p.expect("how many questions");
    auto printing = Clock::now();
    p.send("\r");
    p.expect("MAIN MENU");
    double writtenMs = Since(printing) * 1000;
    long peak = peakKilobytes(p.pid);
    p.send("6");
    waitpid(p.pid, nullptr, 0);

    std::string stream = ReadFile(dir + "/printer.prn");
    std::vector<double> renderMs;
    for (int n = 0; n < 5; ++n) {
        auto started = Clock::now();
        std::string problem;
        // With the gradable sheet, as certprep draws it.
        PrintoutPart part{stream, "Bench", SheetPrint{{"BENCH", 'A', std::string(150, 'C'), {}, {}}, "Bench"}};
        if (!renderPrintoutPdf({part}, Paper::A4, dir + "/bench.pdf", &problem)) {
            std::fprintf(stderr, "program_bench: %s\n", problem.c_str());
            return 1;
        }
        renderMs.push_back(Since(started) * 1000);
    }
    std::string cleanup = "rm -rf '" + dir + "'";
    if (std::system(cleanup.c_str()) != 0) { /* a leftover temporary directory is harmless */ }

    // The README's table as it stands there, so its figures are pasted from a run.
    std::printf("| Measure | Target | Figure |\n|---|---|---|\n");
    std::printf("| Start-up to a drawn main menu | under 50 ms | %.0f ms (median of %d starts) |\n", Median(startMs),
                startups);
    std::printf("| Peak memory through a review test and a 150-question written test | under 10 MB | %.1f MB |\n",
                peak / 1024.0);
    std::printf("| A 150-question written test, printed with its PDF, Enter to main menu | | %.0f ms |\n", writtenMs);
    std::printf("| The PDF of that test's printer stream (%.0f KB) on its own | | %.0f ms |\n",
                static_cast<double>(stream.size()) / 1024, Median(renderMs));
    return 0;
}
