// A class on one server: many certprep sessions at once in one data
// directory, each on its own 80x25 pseudo-terminal, each student taking a
// review test of one subject at a few answers a second, while certprep-bank
// imports into another subject and lists what is due, over and over.
// Each session's screen is kept from what the program sends, so the bench
// answers what it sees and reads back what each review asked.
//
// Reported: answers given, answers found in certprep.db and in test.sco
// (nothing may be lost or doubled), how many of each student's own wrong
// answers their review asked and how many of anyone else's (all, and
// none), key to verdict on screen under that load, and peak memory.
//
//   lab_bench <certprep> <certprep-bank> <sessions>...
#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <sys/prctl.h>
#include <string>
#include <vector>

#include "files/records.h"
#include "history/history_store.h"
#include "pty_program.h"

namespace {

using namespace bench;

constexpr int kRows = 25, kColumns = 80;
constexpr int kQuestions = 10;

// Just enough of a terminal for what ncurses sends: cursor moves, erasing,
// scroll regions, repeats; everything else (colours, modes) is skipped.
// A cell holds its character, and '?' for anything beyond ASCII.
class Screen {
public:
    Screen() { clear(1, 1, kRows, kColumns); }

    std::string row(int r) const { return grid_[r - 1]; }
    bool has(const std::string& text) const {
        for (const std::string& r : grid_)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }

    void feed(const std::string& bytes) {
        for (char ch : bytes) step(static_cast<unsigned char>(ch));
    }

private:
    void clear(int r1, int c1, int r2, int c2) {
        if (grid_.empty()) grid_.assign(kRows, std::string(kColumns, ' '));
        for (int r = r1; r <= r2; ++r)
            for (int c = (r == r1 ? c1 : 1); c <= (r == r2 ? c2 : kColumns); ++c) grid_[r - 1][c - 1] = ' ';
    }
    void scrollUp(int n) {
        for (int k = 0; k < n; ++k) {
            grid_.erase(grid_.begin() + (top_ - 1));
            grid_.insert(grid_.begin() + (bottom_ - 1), std::string(kColumns, ' '));
        }
    }
    void scrollDown(int n) {
        for (int k = 0; k < n; ++k) {
            grid_.erase(grid_.begin() + (bottom_ - 1));
            grid_.insert(grid_.begin() + (top_ - 1), std::string(kColumns, ' '));
        }
    }
    void lineFeed() {
        if (row_ == bottom_) scrollUp(1);
        else if (row_ < kRows) ++row_;
    }
    void put(char c) {
        if (col_ > kColumns) {
            col_ = 1;
            lineFeed();
        }
        grid_[row_ - 1][col_ - 1] = c;
        last_ = c;
        ++col_;
    }
    int param(size_t k, int otherwise) const {
        return k < params_.size() && params_[k] > 0 ? params_[k] : otherwise;
    }
    void clamp() {
        row_ = std::clamp(row_, 1, kRows);
        col_ = std::clamp(col_, 1, kColumns);
    }
    void csi(char final) {
        int n = param(0, 1);
        switch (final) {
            case 'H': case 'f': row_ = param(0, 1), col_ = param(1, 1); clamp(); break;
            case 'A': row_ -= n; clamp(); break;
            case 'B': row_ += n; clamp(); break;
            case 'C': col_ += n; clamp(); break;
            case 'D': col_ = std::min(col_, kColumns) - n; clamp(); break;
            case 'G': case '`': col_ = n; clamp(); break;
            case 'd': row_ = n; clamp(); break;
            case 'J': {
                int how = param(0, 0);
                if (how == 0) clear(row_, std::min(col_, kColumns), kRows, kColumns);
                else if (how == 1) clear(1, 1, row_, std::min(col_, kColumns));
                else clear(1, 1, kRows, kColumns);
                break;
            }
            case 'K': {
                int how = param(0, 0), c = std::min(col_, kColumns);
                if (how == 0) clear(row_, c, row_, kColumns);
                else if (how == 1) clear(row_, 1, row_, c);
                else clear(row_, 1, row_, kColumns);
                break;
            }
            case 'X': for (int c = col_; c < col_ + n && c <= kColumns; ++c) grid_[row_ - 1][c - 1] = ' '; break;
            case 'b': for (int k = 0; k < n; ++k) put(last_); break;
            case 'r': top_ = param(0, 1), bottom_ = param(1, kRows), row_ = 1, col_ = 1; break;
            case 'S': scrollUp(n); break;
            case 'T': scrollDown(n); break;
            case 'L': { int t = top_; top_ = row_; scrollDown(n); top_ = t; break; }
            case 'M': { int t = top_; top_ = row_; scrollUp(n); top_ = t; break; }
            case '@': { std::string& r = grid_[row_ - 1]; r.insert(std::min(col_, kColumns) - 1, n, ' '); r.resize(kColumns); break; }
            case 'P': { std::string& r = grid_[row_ - 1]; r.erase(std::min(col_, kColumns) - 1, n); r.resize(kColumns, ' '); break; }
            default: break;  // colours, modes
        }
    }
    void step(unsigned char c) {
        switch (state_) {
            case State::Escape:
                state_ = State::Ground;
                if (c == '[') { state_ = State::Csi; params_.assign(1, 0); return; }
                if (c == ']') { state_ = State::Osc; return; }
                if (c == '(' || c == ')' || c == '*' || c == '+') { state_ = State::Skip; return; }
                if (c == 'M') { if (row_ == top_) scrollDown(1); else if (row_ > 1) --row_; }
                if (c == 'D') lineFeed();
                if (c == 'E') { col_ = 1; lineFeed(); }
                if (c == '7') savedRow_ = row_, savedCol_ = col_;
                if (c == '8') row_ = savedRow_, col_ = savedCol_;
                return;
            case State::Csi:
                if (c >= '0' && c <= '9') params_.back() = params_.back() * 10 + (c - '0');
                else if (c == ';') params_.push_back(0);
                else if (c >= 0x40 && c <= 0x7e) { state_ = State::Ground; csi(static_cast<char>(c)); }
                return;  // '?' and the like: private modes
            case State::Osc:
                if (c == 7 || c == '\\') state_ = State::Ground;
                return;
            case State::Skip: state_ = State::Ground; return;
            case State::Ground: break;
        }
        if (c == 0x1b) state_ = State::Escape;
        else if (c == '\r') col_ = 1;
        else if (c == '\n') lineFeed();
        else if (c == '\b') col_ = std::max(1, std::min(col_, kColumns) - 1);
        else if (c == '\t') col_ = std::min(kColumns, (col_ - 1) / 8 * 8 + 9);
        else if (c >= 0x20 && c < 0x7f) put(static_cast<char>(c));
        else if (c >= 0xc0) put('?');  // a UTF-8 character takes one cell
    }

    enum class State { Ground, Escape, Csi, Osc, Skip } state_ = State::Ground;
    std::vector<std::string> grid_;
    std::vector<int> params_;
    int row_ = 1, col_ = 1, top_ = 1, bottom_ = kRows, savedRow_ = 1, savedCol_ = 1;
    char last_ = ' ';
};

// The subject every student takes: right answer A throughout, each
// question named by its record number in its text.
void WriteSubjects(const std::string& dir) {
    std::ofstream(dir + "/files.lst", std::ios::binary) << "LAB,The lab's subject\r\nOTHER,Imported meanwhile\r\n";
    std::ofstream questions(dir + "/LAB.que", std::ios::binary), answers(dir + "/LAB.ans", std::ios::binary);
    for (int k = 1; k <= kQuestions; ++k) {
        QuestionRecord q;
        q.textLine1 = "Lab question " + std::to_string(k) + ": which statement holds?";
        questions << q.encode();
        AnswerRecord a;
        for (int c = 1; c <= 5; ++c) a.choiceLine(c) = std::string(1, static_cast<char>('A' + c - 1)) + ") choice";
        a.correctChoice = 1;
        answers << a.encode();
    }
    std::ofstream imported(dir + "/other.txt", std::ios::binary);
    for (int k = 1; k <= 10; ++k) imported << "Imported question " << k << "?\nA. yes\nB. no\nANSWER: A\n\n";
}

// Whether student s answers record r wrongly, and with which letter.
char WrongLetter(int s, int r) { return (r + s) % 3 == 0 ? static_cast<char>('B' + s % 4) : 0; }

struct Session {
    enum class Phase { Menu, Subjects, Name, HowMany, Seconds, Ask, Verdict, Results, Review, ReviewVerdict, Back, Leave, Done };
    int student = 0;
    Program program;
    Screen screen;
    Phase phase = Phase::Menu;
    Clock::time_point due = Clock::now(), sent;
    int position = 1;     // the test's question now asked
    int lastAsked = 0;    // the record of the review entry last answered
    std::vector<std::pair<int, char>> wrong, reviewed;
    int answers = 0;
    long peakKb = 0;
};

int NumberAfter(const std::string& row, const std::string& label) {
    auto at = row.find(label);
    return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + label.size());
}

bool Verdict(const Screen& s) {
    std::string r = s.row(14);
    return r.find("is Right") != std::string::npos || r.find("is Wrong") != std::string::npos;
}

// One step of a session once the screen shows what it waits for; the
// think time before each answer keeps the pace at a few answers a second.
void Advance(Session& s, std::mt19937& random, std::vector<double>& latencies) {
    using P = Session::Phase;
    const Screen& sc = s.screen;
    auto now = Clock::now();
    auto think = [&] { return now + std::chrono::milliseconds(150 + random() % 250); };
    switch (s.phase) {
        case P::Menu:
            if (sc.has("MAIN MENU")) s.program.send("1"), s.phase = P::Subjects;
            break;
        case P::Subjects:
            if (sc.has("Type # for your choice")) s.program.send("1\r"), s.phase = P::Name;
            break;
        case P::Name:
            if (sc.has("first & last name")) s.program.send("Student " + std::to_string(s.student) + "\r"), s.phase = P::HowMany;
            break;
        case P::HowMany:
            if (sc.has("how many questions do you want")) s.program.send("\r"), s.phase = P::Seconds;
            break;
        case P::Seconds:
            if (sc.has("seconds per question")) s.program.send("\r"), s.phase = P::Ask, s.due = think();
            break;
        case P::Ask: {
            if (NumberAfter(sc.row(1), "question #") != s.position || Verdict(sc) || now < s.due) break;
            int record = NumberAfter(sc.row(4), "Lab question ");
            char letter = WrongLetter(s.student, record);
            if (letter) s.wrong.push_back({record, letter});
            s.program.send(std::string(1, letter ? static_cast<char>(letter + 32) : 'a'));
            s.sent = now, ++s.answers, s.phase = P::Verdict;
            break;
        }
        case P::Verdict:
            if (!Verdict(sc)) break;
            latencies.push_back(std::chrono::duration<double>(now - s.sent).count());
            s.phase = ++s.position > kQuestions ? P::Results : P::Ask;
            s.due = think();
            break;
        case P::Results:
            if (sc.has("Press Any Key To Continue")) s.program.send(" "), s.phase = P::Review, s.due = think();
            break;
        case P::Review: {
            if (sc.has("Type # for your choice")) { s.phase = P::Back; break; }
            std::string said = sc.row(15);
            auto at = said.find("Your original answer was: ");
            if (at == std::string::npos || Verdict(sc) || now < s.due) break;
            int record = NumberAfter(sc.row(1), "question #");
            s.reviewed.push_back({record, said[at + 26]});
            s.program.send("a");
            s.phase = P::ReviewVerdict;
            break;
        }
        case P::ReviewVerdict:
            if (Verdict(sc)) s.phase = P::Review, s.due = think();
            break;
        case P::Back:
            s.program.send("\x1b"), s.phase = P::Leave;
            break;
        case P::Leave:
            if (!sc.has("MAIN MENU")) break;
            s.peakKb = peakKilobytes(s.program.pid);
            s.program.send("6"), s.phase = P::Done;
            break;
        case P::Done: break;
    }
}

// certprep-bank's share of the load, until it is stopped: an import into
// another subject and the list of what is due, one after the other.
pid_t StartBankLoad(const std::string& bank, const std::string& dir) {
    pid_t child = fork();
    if (child != 0) return child;
    if (chdir(dir.c_str()) != 0) _exit(1);
    // Dies with the bench, and keeps none of its output open.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
    const std::string import = bank + " import other.txt -s OTHER >/dev/null 2>&1";
    const std::string due = bank + " due >/dev/null 2>&1";
    for (int k = 0;; ++k) {
        if (std::system((k % 90 == 89 ? bank + " import --replace other.txt -s OTHER >/dev/null 2>&1" : import).c_str()) < 0) _exit(1);
        if (std::system(due.c_str()) < 0) _exit(1);
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

long long Count(const std::string& path, size_t record) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long long>(in.tellg()) / static_cast<long long>(record) : 0;
}

void RunLab(const std::string& certprep, const std::string& bank, int sessions) {
    char tmpl[] = "/tmp/certprep-lab-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    WriteSubjects(dir);
    pid_t load = StartBankLoad(bank, dir);
    std::vector<Session> all(static_cast<size_t>(sessions));
    std::mt19937 random(7);
    auto start = Clock::now();
    for (int k = 0; k < sessions; ++k) {
        all[static_cast<size_t>(k)].student = k + 1;
        all[static_cast<size_t>(k)].program = Start(certprep, dir);
    }
    std::vector<double> latencies;
    std::vector<pollfd> fds(all.size());
    for (int done = 0; done < sessions;) {
        if (Since(start) > 60 + 2.0 * sessions) {
            std::fprintf(stderr, "lab_bench: sessions still running after %.0f s\n", Since(start));
            for (const Session& s : all) {
                if (s.phase == Session::Phase::Done) continue;
                std::fprintf(stderr, "student %d, step %d, question %d; the screen:\n", s.student,
                             static_cast<int>(s.phase), s.position);
                for (int r = 1; r <= kRows; ++r) std::fprintf(stderr, "|%s|\n", s.screen.row(r).c_str());
                break;
            }
            kill(load, SIGKILL);
            std::exit(1);
        }
        for (size_t k = 0; k < all.size(); ++k) fds[k] = {all[k].program.master, POLLIN, 0};
        poll(fds.data(), fds.size(), 20);
        done = 0;
        for (size_t k = 0; k < all.size(); ++k) {
            Session& s = all[k];
            if (fds[k].revents & POLLIN) {
                char buf[8192];
                ssize_t n = ::read(s.program.master, buf, sizeof buf);
                if (n > 0) s.screen.feed(std::string(buf, static_cast<size_t>(n)));
            }
            Session::Phase before;
            do {
                before = s.phase;
                Advance(s, random, latencies);
            } while (s.phase != before && s.phase != Session::Phase::Done);
            if (s.phase == Session::Phase::Done) ++done;
        }
    }
    double seconds = Since(start);
    for (Session& s : all) {
        waitpid(s.program.pid, nullptr, 0);
        ::close(s.program.master);
    }
    kill(load, SIGKILL);
    waitpid(load, nullptr, 0);

    long long given = 0, own = 0, ownAsked = 0, others = 0;
    std::vector<double> peaks;
    for (const Session& s : all) {
        given += s.answers;
        own += static_cast<long long>(s.wrong.size());
        std::multiset<std::pair<int, char>> wanted(s.wrong.begin(), s.wrong.end());
        for (const auto& r : s.reviewed) {
            auto it = wanted.find(r);
            if (it == wanted.end()) {
                ++others;
            } else {
                ++ownAsked;
                wanted.erase(it);
            }
        }
        peaks.push_back(static_cast<double>(s.peakKb) / 1024.0);
    }
    long long inScores = 0;
    std::ifstream scores(dir + "/test.sco", std::ios::binary);
    std::string record(ScoreRecord::kLength, '\0');
    while (scores.read(record.data(), static_cast<std::streamsize>(record.size())))
        inScores += ScoreRecord::decode(record).questionCount;
    long long inHistory = 0;
    HistoryStore store;
    if (store.open(dir + "/certprep.db", true)) store.forEachAnswer("", [&](const LoggedAnswer&) { ++inHistory; });
    long long logsLeft = 0;
    for (const std::string& name : {std::string("LAB.wrg"), std::string("LAB.wrg.2")}) logsLeft += Count(dir + "/" + name, 1) > 0;
    std::printf("| %d | %lld | %lld | %lld | %lld of %lld | %lld | %.1f ms / %.1f ms | %.1f MB (median), %.1f MB (most) | %.0f s |\n",
                sessions, given, inHistory, inScores, ownAsked, own, others, Percentile(latencies, 0.5) * 1000,
                Percentile(latencies, 0.99) * 1000, Percentile(peaks, 0.5), Percentile(peaks, 1.0), seconds);
    std::fflush(stdout);
    if (given != inHistory || given != inScores || ownAsked != own || others != 0 || logsLeft != 0) {
        std::fprintf(stderr, "lab_bench: answers lost or doubled, or a review asked the wrong questions (logs left: %lld)\n",
                     logsLeft);
        std::exit(1);
    }
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lab_bench <certprep> <certprep-bank> <sessions>...\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    std::printf("| Sessions at once | Answers given | In certprep.db | In test.sco | Own wrong answers asked again | "
                "Others' asked | Key to verdict, p50 / p99 | Peak memory per session | Took |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    // The sessions start in the lab's directory: the programs by full path.
    char certprep[PATH_MAX], bank[PATH_MAX];
    if (!realpath(argv[1], certprep) || !realpath(argv[2], bank)) {
        std::fprintf(stderr, "lab_bench: no program at %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    for (int k = 3; k < argc; ++k) RunLab(certprep, bank, std::atoi(argv[k]));
    return 0;
}
