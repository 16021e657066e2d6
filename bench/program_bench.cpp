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
    // Typed ahead: the set-up, five answers, the results key, and answers
    // for the review; spare keys only redraw the subject list.
    p.send("1\rBench\r5\r\raaaaa aaaaa");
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

    std::printf("start-up to a drawn main menu: median %.1f ms over %d starts\n", Median(startMs), startups);
    std::printf("peak memory after a review test and a written test: %.1f MB\n", peak / 1024.0);
    std::printf("150-question written test, printed with its PDF: %.0f ms\n", writtenMs);
    std::printf("PDF of that test's printer stream (%zu bytes): median %.1f ms\n", stream.size(), Median(renderMs));
    return 0;
}
