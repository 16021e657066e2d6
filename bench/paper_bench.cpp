// The paper command at its largest: 150 questions of one subject in 26
// versions with shuffled choices, as a teacher runs it. Reports the wall
// time and the peak memory of the real certprep-bank.
//
//   paper_bench <path to certprep-bank> [runs]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files/records.h"

namespace {

// Makes a fresh temporary subject directory holding one subject, "big", with 150 question and
// answer records. Each answer has five choices labelled A) to E), and the correct choice cycles as
// 1 + k % 5, so question 5 gives 1 and question 7 gives 3.
std::string MakeSubjectDirectory() {
    char tmpl[] = "/tmp/certprep-paper-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/files.lst", std::ios::binary) << "big,One hundred and fifty questions\r\n";
    std::ofstream questions(dir + "/big.que", std::ios::binary);
    std::ofstream answers(dir + "/big.ans", std::ios::binary);
    for (int k = 1; k <= 150; ++k) {
        QuestionRecord q;
        q.textLine1 = "Question " + std::to_string(k) + ": which of the following statements holds for";
        q.textLine2 = "this particular case, given everything stated in the chapter?";
        questions << q.encode();
        AnswerRecord a;
        for (int c = 1; c <= 5; ++c)
            a.choiceLine(c) = std::string(1, static_cast<char>('A' + c - 1)) + ") Choice " + std::to_string(c) +
                              " of question " + std::to_string(k);
        a.correctChoice = static_cast<std::int16_t>(1 + k % 5);
        answers << a.encode();
    }
    return dir;
}

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

// Times one run of the paper command from fork to reaped exit, so start-up is included. wait4
// reports the peak resident size of that child alone, in kilobytes.
Run RunPaper(const std::string& program, const std::string& dir) {
    auto started = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // Status 127 from the child means chdir or exec failed, and main treats it as a failed
        // run.
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("/dev/null", "w", stdout);
        execl(program.c_str(), program.c_str(), "paper", "big", "--versions", "26", "--shuffle-choices", "--seed", "1",
              "-o", "paper.pdf", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.peakKilobytes = usage.ru_maxrss;
    // A run ended by a signal counts as status -1, so it also fails.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: paper_bench <path to certprep-bank> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::string dir = MakeSubjectDirectory();
    std::vector<double> seconds;
    long peak = 0;
    // The first failing run stops the benchmark at once and leaves the temporary directory behind.
    for (int n = 0; n < runs; ++n) {
        Run run = RunPaper(argv[1], dir);
        if (run.status != 0) {
            std::fprintf(stderr, "paper_bench: certprep-bank ended with status %d\n", run.status);
            return 1;
        }
        seconds.push_back(run.seconds);
        // Reports the largest peak of any single run, not a total over runs.
        peak = std::max(peak, run.peakKilobytes);
    }
    // Every run overwrites the same paper.pdf, so opening it at its end makes tellg give the size
    // of the last run's file.
    std::ifstream pdf(dir + "/paper.pdf", std::ios::binary | std::ios::ate);
    long bytes = static_cast<long>(pdf.tellg());
    std::string cleanup = "rm -rf '" + dir + "'";
    if (std::system(cleanup.c_str()) != 0) { /* a leftover temporary directory is harmless */ }
    // The median is the middle element after sorting: index 2 for five runs, and the upper middle
    // for an even count.
    std::sort(seconds.begin(), seconds.end());
    std::printf("paper: 150 questions in 26 versions, shuffled choices (%.1f MB PDF): median %.2f s over %d runs, "
                "peak memory %.1f MB\n",
                bytes / 1e6, seconds[seconds.size() / 2], runs, peak / 1024.0);
    return 0;
}
