// Grading speed and memory, from the real command: a 150-question paper
// test made with `certprep-bank paper`, its answer sheet rendered at 200
// dpi by poppler's pdftoppm, filled in by hand a few dozen different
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
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "files/records.h"
#include "paper/sheet_layout.h"

namespace {

std::string makeSubjectDirectory() {
    char tmpl[] = "/tmp/certprep-grading-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/files.lst", std::ios::binary) << "big,One hundred and fifty questions\r\n";
    std::ofstream questions(dir + "/big.que", std::ios::binary);
    std::ofstream answers(dir + "/big.ans", std::ios::binary);
    for (int k = 1; k <= 150; ++k) {
        QuestionRecord q;
        q.textLine1 = "Question " + std::to_string(k) + ": which of these holds?";
        questions << q.encode();
        AnswerRecord a;
        for (int c = 1; c <= 5; ++c) a.choiceLine(c) = "Choice " + std::to_string(c);
        a.correctChoice = static_cast<std::int16_t>(1 + k % 5);
        answers << a.encode();
    }
    return dir;
}

int run(const std::string& command) { return std::system(command.c_str()); }

// The page of the PDF that holds the answer sheet.
int sheetPage(const std::string& pdf) {
    for (int page = 1; page < 200; ++page) {
        std::string cmd = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " - 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        if (pclose(p) != 0) return 0;
        if (text.find("ANSWER SHEET") != std::string::npos) return page;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: grading_bench <path to certprep-bank> [sheets]\n");
        return 2;
    }
    std::string bank = argv[1];
    const int sheets = argc > 2 ? std::atoi(argv[2]) : 40;
    std::string dir = makeSubjectDirectory();
    if (chdir(dir.c_str()) != 0) return 2;
    if (run(bank + " paper big:150 --seed 1 -o paper.pdf >/dev/null") != 0) {
        std::fprintf(stderr, "grading_bench: the paper test could not be made\n");
        return 2;
    }
    int page = sheetPage("paper.pdf");
    if (page == 0 || run("pdftoppm -gray -png -r 200 -f " + std::to_string(page) + " -l " + std::to_string(page) +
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
    std::printf("graded %d sheets of 150 questions at 200 dpi (PNG, %dx%d) on one core, status %d\n", sheets, base.cols,
                base.rows, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("pages per second: %.1f (wall), %.1f (per CPU second)\n", sheets / wall, sheets / cpu);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    run("rm -rf " + dir);
    return 0;
}
