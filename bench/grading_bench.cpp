// Grading speed and memory, from the real command: a 150-question written
// test's PDF, its answer sheet rendered at 200 dpi by poppler's pdftoppm, filled in by hand a few dozen different
// ways, then graded by `certprep-bank grade` pinned to one core.
//
//   grading_bench <path to certprep-bank> [sheets]
#include <leptonica/allheaders.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "files/records.h"
#include "paper/sheet_layout.h"
#include "paper/written_printout.h"
#include "pdf/printout_pdf.h"
#include "platform/printer.h"

namespace {

// A written test of 150 questions as certprep prints it, made into the
// PDF a teacher prints: its answer sheet is on page 26.
bool printTest(const std::string& pdf) {
    MemoryPrinter sink;
    FaultRule faults;
    Printer printer(sink, faults);
    WrittenKey values{};
    SheetCode code{"BENCH150", 'A', "", {}, {}};
    auto padded = [](std::string text, size_t width) { text.resize(width, ' '); return text; };
    for (int n = 1; n <= 150; ++n) {
        QuestionRecord q{padded("Question " + std::to_string(n) + ": which of these holds?", 65), padded("", 65),
                         padded("", 65)};
        AnswerRecord a{padded("A) one", 60), padded("B) two", 60), padded("C) three", 60), padded("D) four", 60),
                       padded("E) five", 60), static_cast<std::int16_t>(1 + n % 5)};
        printQuestionBlock(printer, static_cast<float>(n), q, a);
        if (n % 6 == 0 && n < 150) printer.printText("\f", true);
        values[static_cast<size_t>(n)] = a.correctChoice;
        code.key += static_cast<char>('A' + n % 5);
    }
    printAnswerSheet(printer);
    printAnswerKey(printer, values);
    std::string problem;
    return renderPrintoutPdf({PrintoutPart{sink.bytes(), "Benchmark", SheetPrint{code, "Benchmark"}}}, Paper::A4, pdf,
                             &problem);
}

int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: grading_bench <path to certprep-bank> [sheets]\n");
        return 2;
    }
    char* found = realpath(argv[1], nullptr);
    if (!found) {
        std::fprintf(stderr, "grading_bench: no program at %s\n", argv[1]);
        return 2;
    }
    std::string bank = found;
    std::free(found);
    const int sheets = argc > 2 ? std::atoi(argv[2]) : 40;
    char tmpl[] = "/tmp/certprep-grading-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    if (chdir(dir.c_str()) != 0) return 2;
    const int page = 26;
    if (!printTest("paper.pdf") || run("pdftoppm -gray -png -r 200 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                         " -singlefile paper.pdf sheet") != 0) {
        std::fprintf(stderr, "grading_bench: no answer sheet in the paper test\n");
        return 2;
    }
    PIX* clean = pixRead("sheet.png");
    PIX* grey = pixConvertTo8(clean, 0);
    cv::Mat base(pixGetHeight(grey), pixGetWidth(grey), CV_8UC1);
    for (int y = 0; y < base.rows; ++y)
        for (int x = 0; x < base.cols; ++x)
            base.at<uchar>(y, x) = GET_DATA_BYTE(pixGetData(grey) + static_cast<size_t>(y) * pixGetWpl(grey), x);

    // Answers in every column of the sheet, found as the layout's rows:
    // bubble A of question 1 at the first row, the same pitch on.
    SheetLayout layout = LayoutAnswerSheet(Paper::A4, 150);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> letter(0, 4);
    double k = 200 / 72.0;
    std::string files;
    for (int s = 0; s < sheets; ++s) {
        cv::Mat sheet = base.clone();
        for (const auto& row : layout.questions) {
            const Bubble& b = row[letter(random)];
            cv::ellipse(sheet, cv::Point2d(b.centre.x * k, b.centre.y * k),
                        cv::Size2d(0.9 * b.radius * k, 0.8 * b.radius * k), 20, 0, 360, cv::Scalar(40), cv::FILLED,
                        cv::LINE_AA);
        }
        PIX* pix = pixCreate(sheet.cols, sheet.rows, 8);
        for (int y = 0; y < sheet.rows; ++y)
            for (int x = 0; x < sheet.cols; ++x)
                SET_DATA_BYTE(pixGetData(pix) + static_cast<size_t>(y) * pixGetWpl(pix), x, sheet.at<uchar>(y, x));
        std::string name = "scan" + std::to_string(s) + ".png";
        pixWrite(name.c_str(), pix, IFF_PNG);
        pixDestroy(&pix);
        files += " " + name;
    }

    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        sched_setaffinity(0, sizeof one, &one);
        execl("/bin/sh", "sh", "-c", (bank + " grade" + files + " --csv grades.csv >/dev/null").c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "grading_bench: grading ended with status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return 2;
    }
    std::printf("graded %d sheets of 150 questions at 200 dpi (PNG, %dx%d) on one core, status %d\n", sheets, base.cols,
                base.rows, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("pages per second: %.1f (wall), %.1f (per CPU second)\n", sheets / wall, sheets / cpu);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    run("rm -rf " + dir);
    return 0;
}
