// The tmux driver of the end-to-end tests. The program runs under two
// small shell scripts: the inner one records its own process id and then
// becomes the program, the outer one waits for it and records its exit
// status, so a test can signal the program itself and read how it ended.
#include "support/tmux.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr const char* kTarget = "main";

std::string quoteForShell(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::optional<std::string> readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string uniqueServerName() {
    static std::atomic<int> counter{0};
    return "certprep-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Runs a program with the given arguments and gives its standard output;
// standard error goes to the test's own. No shell is involved.
std::string runCaptured(const std::vector<std::string>& args, int* status) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

}  // namespace

Tmux::Tmux(const std::string& command, const std::string& directory, TmuxOptions options)
    : options_(std::move(options)), name_(uniqueServerName()) {
    std::string tmpl = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                       "/certprep-tmux-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a directory for tmux");
    stateDir_ = tmpl;

    std::string inner = "echo $$ > " + quoteForShell(stateDir_ + "/pid.new") + " && mv " +
                        quoteForShell(stateDir_ + "/pid.new") + " " + quoteForShell(stateDir_ + "/pid") + "\n";
    inner += "exec " + command + "\n";
    writeFile(stateDir_ + "/inner.sh", inner);

    // The outer shell shares the program's terminal, so Ctrl-C reaches it
    // too; a trap (not an ignore, which the program would inherit) keeps
    // it alive to record the status.
    std::string outer = "trap : INT TERM HUP\n";
    outer += "cd " + quoteForShell(directory) + " || exit 127\n";
    outer += "export TERM=" + quoteForShell(options_.term) + "\n";
    if (!options_.locale.empty()) outer += "export LC_ALL=" + quoteForShell(options_.locale) + "\n";
    for (const auto& [key, value] : options_.env) outer += "export " + key + "=" + quoteForShell(value) + "\n";
    outer += "sh " + quoteForShell(stateDir_ + "/inner.sh") + "\n";
    outer += "echo $? > " + quoteForShell(stateDir_ + "/status.new") + " && mv " +
             quoteForShell(stateDir_ + "/status.new") + " " + quoteForShell(stateDir_ + "/status") + "\n";
    writeFile(stateDir_ + "/outer.sh", outer);

    // One tmux call sets the options and then starts the window, so the
    // program never sees the window at another size first.
    int status = 0;
    tmux({"start-server", ";",
          "set-option", "-g", "exit-empty", "off", ";",
          "set-option", "-g", "status", "off", ";",
          "set-option", "-g", "default-size", std::to_string(options_.columns) + "x" + std::to_string(options_.rows), ";",
          "set-option", "-s", "escape-time", "0", ";",
          "set-option", "-g", "remain-on-exit", "on", ";",
          "set-option", "-g", "default-terminal", options_.term, ";",
          "new-session", "-d", "-s", kTarget, "-x", std::to_string(options_.columns), "-y", std::to_string(options_.rows),
          "sh " + quoteForShell(stateDir_ + "/outer.sh")},
         &status);
    if (status != 0) {
        tmux({"kill-server"});
        throw std::runtime_error("cannot start tmux server " + name_);
    }
    socketPath_ = tmux({"display-message", "-p", "#{socket_path}"});
    while (!socketPath_.empty() && (socketPath_.back() == '\n' || socketPath_.back() == ' ')) socketPath_.pop_back();
}

Tmux::~Tmux() {
    tmux({"kill-server"});
    // The server leaves its socket behind; a run of many tests would
    // otherwise litter the socket directory.
    if (!socketPath_.empty()) unlink(socketPath_.c_str());
    std::string cmd = "rm -rf " + quoteForShell(stateDir_);
    if (std::system(cmd.c_str()) != 0) { /* a leftover directory in TMPDIR is harmless */ }
}

std::string Tmux::tmux(std::vector<std::string> args, int* status) const {
    args.insert(args.begin(), {"tmux", "-L", name_, "-f", "/dev/null"});
    return runCaptured(args, status);
}

void Tmux::sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"send-keys", "-t", kTarget};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
}

void Tmux::type(std::string_view text) { tmux({"send-keys", "-t", kTarget, "-l", std::string(text)}); }

void Tmux::sendBytes(std::string_view bytes) {
    std::vector<std::string> args{"send-keys", "-t", kTarget, "-H"};
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        args.push_back(hex);
    }
    tmux(args);
}

std::string Tmux::screen() {
    std::string text = tmux({"capture-pane", "-p", "-t", kTarget});
    // Trailing blanks of each row carry nothing a test can see.
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    last_ = out;
    return out;
}

std::string Tmux::row(int r) {
    if (last_.empty()) screen();
    std::istringstream lines(last_);
    std::string line;
    for (int i = 1; std::getline(lines, line); ++i)
        if (i == r) return line;
    return "";
}

namespace {

// Applies one SGR sequence's parameters to the running attributes.
void applySgr(const std::string& params, TmuxCell& at) {
    std::vector<int> p;
    std::istringstream s(params);
    std::string item;
    while (std::getline(s, item, ';')) p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
    if (p.empty()) p.push_back(0);
    for (size_t i = 0; i < p.size(); ++i) {
        int v = p[i];
        if (v == 0) at = TmuxCell{};
        else if (v == 1) at.bold = true;
        else if (v == 22) at.bold = false;
        else if (v == 5) at.blink = true;
        else if (v == 25) at.blink = false;
        else if (v == 7) at.reverse = true;
        else if (v == 27) at.reverse = false;
        else if (v >= 30 && v <= 37) at.fg = v - 30;
        else if (v == 39) at.fg = -1;
        else if (v >= 40 && v <= 47) at.bg = v - 40;
        else if (v == 49) at.bg = -1;
        else if (v >= 90 && v <= 97) at.fg = v - 90 + 8;
        else if (v >= 100 && v <= 107) at.bg = v - 100 + 8;
        else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? at.fg : at.bg) = p[i + 2];
            i += 2;
        }
    }
}

}  // namespace

std::vector<TmuxCell> Tmux::cells(int r) {
    std::string text = tmux({"capture-pane", "-p", "-e", "-t", kTarget, "-S", std::to_string(r - 1), "-E",
                             std::to_string(r - 1)});
    std::vector<TmuxCell> out;
    TmuxCell at;
    for (size_t i = 0; i < text.size() && text[i] != '\n';) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = text.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
            if (end == std::string::npos) break;
            if (text[end] == 'm') applySgr(text.substr(i + 2, end - i - 2), at);
            i = end + 1;
            continue;
        }
        size_t length = 1;
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        TmuxCell cell = at;
        cell.glyph = text.substr(i, length);
        out.push_back(cell);
        i += length;
    }
    return out;
}

std::pair<int, int> Tmux::cursor() {
    std::istringstream s(tmux({"display-message", "-p", "-t", kTarget, "#{cursor_y} #{cursor_x}"}));
    int y = -1, x = -1;
    s >> y >> x;
    return {y + 1, x + 1};
}

bool Tmux::waitFor(const std::function<bool(const std::string&)>& done, double timeout) {
    auto end = SteadyClock::now() + std::chrono::duration<double>(limit(timeout));
    for (;;) {
        if (done(screen())) return true;
        if (SteadyClock::now() >= end) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool Tmux::waitForText(std::string_view text, double timeout) {
    return waitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout);
}

bool Tmux::waitForRow(int r, std::string_view text, double timeout) {
    return waitFor(
        [&](const std::string&) { return row(r).find(text) != std::string::npos; }, timeout);
}

bool Tmux::exited() const { return access((stateDir_ + "/status").c_str(), F_OK) == 0; }

std::optional<int> Tmux::waitForExit(double timeout) {
    auto end = SteadyClock::now() + std::chrono::duration<double>(limit(timeout));
    while (!exited()) {
        if (SteadyClock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
    auto text = readSmallFile(stateDir_ + "/status");
    if (!text) return std::nullopt;
    return std::atoi(text->c_str());
}

int Tmux::programPid(double timeout) {
    auto end = SteadyClock::now() + std::chrono::duration<double>(limit(timeout));
    for (;;) {
        if (auto text = readSmallFile(stateDir_ + "/pid")) return std::atoi(text->c_str());
        if (SteadyClock::now() >= end) return 0;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool Tmux::signalProgram(int signal) {
    int pid = programPid();
    return pid > 0 && !exited() && kill(pid, signal) == 0;
}

void Tmux::resize(int columns, int rows) {
    tmux({"resize-window", "-t", kTarget, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}
