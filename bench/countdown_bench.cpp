// What a question costs while it waits for its answer: runs the real
// certprep in a pseudo-terminal of 80x25, walks it to the first question
// of a review test, then lets it count down for ten seconds and reports
// the CPU it used, the bytes it sent to the terminal per second, and how
// long a key takes to come back as its echo and verdict.
//
//   countdown_bench <path to certprep> [seconds to watch]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "files/long_file.h"
#include "files/records.h"
#include "files/subject_pair.h"
#include "pty_program.h"

namespace {

using namespace bench;

std::string MakeSubjectDirectory() {
    char tmpl[] = "/tmp/certprep-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/files.lst", std::ios::binary) << "alg,Algebra\r\n";
    std::ofstream questions(dir + "/alg.que", std::ios::binary);
    std::ofstream answers(dir + "/alg.ans", std::ios::binary);
    for (int k = 1; k <= 10; ++k) {
        QuestionRecord q;
        q.textLine1 = "Question " + std::to_string(k);
        questions << q.encode();
        AnswerRecord a;
        for (int c = 1; c <= 5; ++c) a.choiceLine(c) = "Choice " + std::to_string(c);
        a.correctChoice = 1;
        answers << a.encode();
    }
    return dir;
}

// Ten copies of the longest question a subject may hold: eight lines of
// text and two choices of four rows each, whole in alg.lng.
std::string MakeLongSubjectDirectory() {
    char tmpl[] = "/tmp/certprep-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/files.lst", std::ios::binary) << "alg,Algebra\r\n";
    std::vector<std::string> text;
    for (int k = 1; k <= 8; ++k) text.push_back("Line " + std::to_string(k) + " of a scenario " + std::string(40, 'x'));
    // Words that differ, so that the terminal is sent every one of them.
    auto words = [](const char* stem, const char* last) {
        std::string out;
        for (int k = 10; k < 33; ++k) out += stem + std::to_string(k) + " ";
        return out + last;
    };
    const LongQuestion whole{text, {words("alpha", "alpha99"), words("omega", "lastword")}};
    const BankQuestion b = recordsOf(whole, 1);
    std::ofstream questions(dir + "/alg.que", std::ios::binary);
    std::ofstream answers(dir + "/alg.ans", std::ios::binary);
    std::vector<LongEntry> entries;
    for (int k = 1; k <= 10; ++k) {
        questions << b.question.encode();
        answers << b.answer.encode();
        entries.push_back({k, recordPairHash(b.question.encode(), b.answer.encode()), whole});
    }
    std::ofstream(dir + "/alg.lng", std::ios::binary) << encodeLongFile(entries);
    return dir;
}

// Enter at the time-limit prompt to the long question's last row on the
// screen, then key to verdict on its answer line, in a fresh certprep.
void MeasureLongQuestion(const char* certprep, double& drawMs, std::vector<double>& verdictMs) {
    std::string dir = MakeLongSubjectDirectory();
    Program p = Start(certprep, dir);
    p.expect("MAIN MENU");
    p.send("1");
    p.expect("Algebra");
    p.send("1\r");
    p.expect("first & last name");
    p.send("Bench\r");
    p.expect("how many questions");
    p.send("\r");
    p.expect("seconds per question");
    auto entered = Clock::now();
    p.send("\r");
    p.expect("lastword");
    drawMs = Since(entered) * 1000;
    p.read(0.5);
    for (int q = 0; q < 5; ++q) {
        p.seen.clear();
        auto pressed = Clock::now();
        p.send("a");
        p.expect("is Right");
        verdictMs.push_back(Since(pressed) * 1000);
        p.read(1.3);
    }
    std::sort(verdictMs.begin(), verdictMs.end());
    p.send("\x1b");
    p.expect("MAIN MENU");
    p.send("6");
    int status = 0;
    waitpid(p.pid, &status, 0);
    std::string cleanup = "rm -rf '" + dir + "'";
    if (std::system(cleanup.c_str()) != 0) { /* a leftover temporary directory is harmless */ }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: countdown_bench <path to certprep> [seconds]\n");
        return 2;
    }
    const double watch = argc > 2 ? std::atof(argv[2]) : 10;
    std::string dir = MakeSubjectDirectory();
    Program p = Start(argv[1], dir);

    p.expect("MAIN MENU");
    p.send("1");
    p.expect("Algebra");
    p.send("1\r");
    p.expect("first & last name");
    p.send("Bench\r");
    p.expect("how many questions");
    p.send("\r");
    p.expect("seconds per question");
    p.send("\r");
    p.expect("Remaining Time");
    p.read(0.5);  // the first frame settles

    long long bytesBefore = p.bytes;
    double cpuBefore = p.cpuSeconds();
    auto start = Clock::now();
    p.read(watch);
    double took = Since(start);
    double cpu = p.cpuSeconds() - cpuBefore;
    double bytesPerSecond = static_cast<double>(p.bytes - bytesBefore) / took;

    // Key to verdict, for several questions; each answer is followed by a
    // one-second pause before the next question.
    std::vector<double> latencies;
    for (int q = 0; q < 5; ++q) {
        p.seen.clear();
        auto pressed = Clock::now();
        p.send("a");
        p.expect("is Right");
        latencies.push_back(Since(pressed) * 1000);
        // Only what changed is sent, so the next question is waited for by
        // time rather than by its text.
        p.read(1.3);
    }
    std::sort(latencies.begin(), latencies.end());

    p.send("\x1b");
    p.expect("MAIN MENU");
    p.send("6");
    int status = 0;
    waitpid(p.pid, &status, 0);
    std::string cleanup = "rm -rf '" + dir + "'";
    if (std::system(cleanup.c_str()) != 0) { /* a leftover temporary directory is harmless */ }

    double longDrawMs = 0;
    std::vector<double> longVerdicts;
    MeasureLongQuestion(argv[1], longDrawMs, longVerdicts);

    // The README's table as it stands there, so its figures are pasted from a run.
    std::printf("| Measure | Figure |\n|---|---|\n");
    std::printf("| CPU while a question waits | %.2f %% of one core |\n", 100 * cpu / took);
    std::printf("| Output to the terminal while a question waits | %.0f bytes per second |\n", bytesPerSecond);
    std::printf("| Key to its echo and verdict on screen | %.1f ms (median), %.1f ms (worst of %zu) |\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size());
    std::printf("| A long question (8 lines, choices of 8 rows) drawn: Enter at the time limit to its last row on "
                "screen | %.1f ms |\n",
                longDrawMs);
    std::printf("| Key to its echo and verdict under a long question | %.1f ms (median), %.1f ms (worst of %zu) |\n",
                longVerdicts[longVerdicts.size() / 2], longVerdicts.back(), longVerdicts.size());
    return 0;
}
