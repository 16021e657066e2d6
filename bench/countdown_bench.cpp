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

#include "files/records.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Program {
    pid_t pid = -1;
    int master = -1;
    std::string seen;  // everything read since the last expect()
    long long bytes = 0;

    // Reads what the program sends for up to `seconds`, or until `text`
    // has come when it is not empty. False when the time ran out first.
    bool read(double seconds, const std::string& text = "") {
        auto start = Clock::now();
        while (text.empty() || seen.find(text) == std::string::npos) {
            double left = seconds - Since(start);
            if (left <= 0) return text.empty();
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
            char buf[4096];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return false;
            bytes += n;
            seen.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    void expect(const std::string& text) {
        if (!read(15, text)) {
            std::fprintf(stderr, "countdown_bench: the program never showed \"%s\"\n", text.c_str());
            std::exit(1);
        }
        seen.clear();
    }

    void send(const std::string& keys) {
        if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::exit(1);
    }

    // CPU seconds the program has used so far: the scheduler's count in
    // nanoseconds where there is one, else user and system clock ticks.
    double cpuSeconds() const {
        std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
        double nanoseconds = 0;
        if (sched >> nanoseconds) return nanoseconds / 1e9;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string skip;
        for (int k = 3; k <= 13; ++k) fields >> skip;
        double user = 0, system = 0;
        fields >> user >> system;
        return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
};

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

Program Start(const std::string& binary, const std::string& dir) {
    Program p;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    p.pid = forkpty(&p.master, nullptr, nullptr, &size);
    if (p.pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (p.pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return p;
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

    std::printf("question waiting %.1f s: CPU %.3f %% of one core, %.1f bytes/s to the terminal\n", took,
                100 * cpu / took, bytesPerSecond);
    std::printf("key to echo and verdict: median %.1f ms, worst %.1f ms over %zu keys\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size());
    return 0;
}
