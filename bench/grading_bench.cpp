// Grading speed, memory and how well a class's marks read. A 150-question
// written test's PDF has its answer sheet rendered by poppler's pdftoppm;
// a class fills it in (pen, pencil of every pressure, ticks, crosses,
// circles, dots, answers changed), and
// - at 300 dpi, `certprep-bank grade` reads the sheets pinned to one core;
// - under each condition of a class's scans (shadows, specks, cut marks,
//   turns, keystone, a phone photo), the grader reads another class, and
//   each mark read is set against the mark meant.
//
//   grading_bench <path to certprep-bank> [sheets] [students per condition]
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

#include "bank/grading/judge.h"
#include "bank/grading/sheet_reader.h"
#include "files/records.h"
#include "grading/class_scans.h"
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

cv::Mat fromPix(PIX* pix) {
    PIX* grey = pixConvertTo8(pix, 0);
    cv::Mat out(pixGetHeight(grey), pixGetWidth(grey), CV_8UC1);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x)
            out.at<uchar>(y, x) = GET_DATA_BYTE(pixGetData(grey) + static_cast<size_t>(y) * pixGetWpl(grey), x);
    pixDestroy(&grey);
    return out;
}

PIX* toPix(const cv::Mat& grey) {
    PIX* pix = pixCreate(grey.cols, grey.rows, 8);
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            SET_DATA_BYTE(pixGetData(pix) + static_cast<size_t>(y) * pixGetWpl(pix), x, grey.at<uchar>(y, x));
    return pix;
}

cv::Mat render(const std::string& pdf, int page, int dpi) {
    std::string base = "sheet" + std::to_string(dpi);
    if (run("pdftoppm -gray -png -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " -singlefile " + pdf + " " + base) != 0)
        return {};
    PIX* pix = pixRead((base + ".png").c_str());
    if (!pix) return {};
    cv::Mat out = fromPix(pix);
    pixDestroy(&pix);
    return out;
}

void writePng(const std::string& name, const cv::Mat& grey) {
    PIX* pix = toPix(grey);
    pixWrite(name.c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
}

cv::Mat throughJpeg(const cv::Mat& grey, int quality) {
    PIX* pix = toPix(grey);
    l_uint8* bytes = nullptr;
    size_t size = 0;
    pixWriteMemJpeg(&bytes, &size, pix, quality, 0);
    pixDestroy(&pix);
    PIX* back = pixReadMem(bytes, size);
    lept_free(bytes);
    cv::Mat out = fromPix(back);
    pixDestroy(&back);
    return out;
}

classscans::Reading readScan(const cv::Mat& scan) {
    classscans::Reading r;
    SheetOutcome outcome = readSheet(scan);
    r.read = outcome.reading.has_value();
    r.why = outcome.skipped;
    if (r.read) {
        JudgedSheet judged = judgeSheet(outcome.reading->darkness);
        r.answers = judged.answers, r.number = judged.student, r.flags = judged.flags;
    }
    return r;
}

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
    const int students = argc > 3 ? std::atoi(argv[3]) : 8;
    char tmpl[] = "/tmp/certprep-grading-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    if (chdir(dir.c_str()) != 0) return 2;
    const int page = 26;
    if (!printTest("paper.pdf")) {
        std::fprintf(stderr, "grading_bench: no answer sheet in the paper test\n");
        return 2;
    }
    SheetLayout layout = LayoutAnswerSheet(Paper::A4, 150);
    classscans::Sheet clean300{render("paper.pdf", page, 300), 300 / 72.0};
    classscans::Sheet clean200{render("paper.pdf", page, 200), 200 / 72.0};
    if (clean300.grey.empty() || clean200.grey.empty()) {
        std::fprintf(stderr, "grading_bench: the answer sheet cannot be rendered\n");
        return 2;
    }

    std::mt19937 random(1);
    std::string files;
    int s = 0;
    for (const classscans::Student& student : classscans::makeClass(sheets, 150, random)) {
        classscans::Sheet sheet{clean300.grey.clone(), clean300.pixelsPerPoint};
        classscans::fill(sheet, layout, student, random);
        cv::Mat scan = classscans::spoil(sheet, layout, {.degrees = 0.7}, random);
        std::string name = "scan" + std::to_string(s++) + ".png";
        writePng(name, scan);
        files += " " + name;
    }
    const cv::Mat& base = clean300.grey;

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
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "grading_bench: grading ended with status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return 2;
    }
    std::printf("graded %d sheets of 150 questions at 300 dpi (PNG, %dx%d) on one core, status %d\n", sheets, base.cols,
                base.rows, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("per sheet: %.3f s (wall), %.3f s (CPU); pages per second: %.1f (wall)\n", wall / sheets,
                cpu / sheets, sheets / wall);
    std::printf("peak memory: %.1f MB\n\n", usage.ru_maxrss / 1024.0);

    std::printf("| Condition (%d students each, 150 questions) | Sheets read | Fills, ticks, crosses read right | Misread, flagged | Misread, no flag | Circles and dots read or flagged |\n", students);
    std::printf("|---|---|---|---|---|---|\n");
    std::vector<classscans::Tally> byHand;
    unsigned seed = 100;
    for (const classscans::Condition& c : classscans::conditions()) {
        std::string report;
        classscans::Tally t = classscans::measureClass(c, c.dpi == 300 ? clean300 : clean200, layout, students,
                                                       seed++, throughJpeg, readScan, &report, &byHand);
        std::printf("| %s | %d of %d | %.1f %% | %d | %d | %d of %d |\n", c.name, t.sheets, t.sheets + t.skipped,
                    100 * t.share(), t.flagged, t.silent, t.otherRead + t.otherFlagged, t.otherMarks);
        if (std::getenv("GRADING_BENCH_REPORT")) std::fputs(report.c_str(), stderr);
    }
    std::printf("\n| Marked with | Sheets | Marks | Read right | Flagged | Misread, no flag |\n|---|---|---|---|---|---|\n");
    for (size_t h = 0; h < byHand.size(); ++h) {
        const classscans::Tally& t = byHand[h];
        if (!t.sheets) continue;
        int marks = t.marks + t.otherMarks, right = t.right + t.otherRead;
        std::printf("| %s | %d | %d | %.1f %% | %d | %d |\n", classscans::handName(static_cast<classscans::Hand>(h)),
                    t.sheets, marks, marks ? 100.0 * right / marks : 0.0, t.flagged + t.otherFlagged, t.silent);
    }
    run("rm -rf " + dir);
    return 0;
}
