// A real certprep in a pseudo-terminal of 80x25, for the benchmarks: keys
// sent as bytes, output read and counted, CPU and memory read from /proc.
#pragma once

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

namespace bench {


using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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
            std::fprintf(stderr, "bench: the program never showed \"%s\"; it showed:\n%s\n", text.c_str(), seen.c_str());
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

inline Program Start(const std::string& binary, const std::string& dir) {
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


// Peak resident memory of the program so far, in kilobytes.
inline long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace bench
