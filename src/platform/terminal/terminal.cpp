// ncurses rendering, key decoding and signal handling for certprep.
#include "platform/terminal/terminal.h"

#include <cerrno>
#include <clocale>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <ctime>
#include <unistd.h>
#include <utility>

#include "platform/code_page.h"
#include "platform/cp437.h"

namespace {

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void onSignal(int sig) {
    pendingSignal = sig;
    if (signalPipe[1] >= 0) {
        char c = static_cast<char>(sig);
        ssize_t ignored = write(signalPipe[1], &c, 1);
        (void)ignored;
    }
}

void installSignals() {
    if (signalPipe[0] < 0 && pipe(signalPipe) == 0) {
        for (int fd : signalPipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// Also before another program takes our place: an ignored SIGPIPE would
// outlive the exec.
void restoreSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, SIG_DFL);
}

// The DOS colour order is not the curses order (DOS 1 is blue, 4 is red).
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// With 16 colours every foreground and background has a pair of its own,
// 1 to 128. With 8 the bright half shares the pairs of the dark half (bold
// tells them apart), and the 64 pairs are numbered so that white on black
// is pair 0, which such terminals reserve: 64 is often their limit.
short pairFor(int fg, int bg, bool sixteen) {
    if (sixteen) return static_cast<short>(1 + (fg & 15) * 8 + (bg & 7));
    return static_cast<short>(((fg & 7) ^ 7) * 8 + (bg & 7));
}

void throwIfSignalled() {
    if (pendingSignal != 0) throw Interrupted(pendingSignal);
}

}  // namespace

std::string translateCursesKey(int code, bool isFunctionKey) {
    auto ext = [](int scan) { return key::extended(scan); };
    if (isFunctionKey) {
        switch (code) {
            case KEY_UP: return ext(key::kUp);
            case KEY_DOWN: return ext(key::kDown);
            case KEY_LEFT: return ext(key::kLeft);
            case KEY_RIGHT: return ext(key::kRight);
            case KEY_HOME: return ext(key::kHome);
            case KEY_END: return ext(key::kEnd);
            case KEY_PPAGE: return ext(key::kPageUp);
            case KEY_NPAGE: return ext(key::kPageDown);
            case KEY_IC: return ext(key::kInsert);
            case KEY_DC: return ext(key::kDelete);
            case KEY_BTAB: return ext(15);
            case KEY_ENTER: return std::string(1, key::kEnter);
            case KEY_BACKSPACE: return std::string(1, key::kBackspace);
            default: break;
        }
        if (code >= KEY_F(1) && code <= KEY_F(10)) return ext(key::kF1 + (code - KEY_F(1)));
        if (code == KEY_F(11)) return ext(133);
        if (code == KEY_F(12)) return ext(134);
        return "";
    }
    if (code == '\n' || code == '\r') return std::string(1, key::kEnter);
    if (code == 127) return std::string(1, key::kBackspace);
    // A typed NUL (Ctrl-Space) would read as the first half of an extended key.
    if (code == 0) return "";
    if (code < 128) return std::string(1, static_cast<char>(code));
    // What is typed goes into names and question text, so it is kept in
    // the code page those are stored in.
    if (auto b = storedCodePage().fromUnicode(static_cast<char32_t>(code))) return std::string(1, static_cast<char>(*b));
    return "";
}

const std::vector<KeySequence>& CommonKeySequences() {
    static const std::vector<KeySequence> table = {
        {"\x1b[1~", KEY_HOME}, {"\x1b[7~", KEY_HOME}, {"\x1b[H", KEY_HOME},  {"\x1bOH", KEY_HOME},
        {"\x1b[4~", KEY_END},  {"\x1b[8~", KEY_END},  {"\x1b[F", KEY_END},   {"\x1bOF", KEY_END},
        {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},   {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
        {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
        {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},  {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
    };
    return table;
}

TerminalDevice::TerminalDevice(std::string program) : program_(std::move(program)) { start(); }

TerminalDevice::~TerminalDevice() { release(); }

void TerminalDevice::start() {
    std::setlocale(LC_ALL, "");
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    installSignals();
    set_escdelay(25);
    initscr();
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    for (const KeySequence& k : CommonKeySequences())
        if (key_defined(k.bytes) != k.code) define_key(k.bytes, k.code);
    sixteenColors_ = false;
    colors_ = has_colors();
    if (colors_) {
        start_color();
        sixteenColors_ = COLORS >= 16 && COLOR_PAIRS > 128;
        // Every cell names its own pair, so pair 0 is only what ncurses
        // returns to after each update; as the terminal's own default it
        // costs two bytes there instead of twelve.
        if (sixteenColors_) use_default_colors();
        else assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int fg = 0; fg < (sixteenColors_ ? 16 : 8); ++fg)
            for (int bg = 0; bg < 8; ++bg) {
                short f = kCursesColor[fg & 7];
                if (fg >= 8) f = static_cast<short>(f + 8);
                short pair = pairFor(fg, bg, sixteenColors_);
                if (pair > 0 && pair < COLOR_PAIRS) init_pair(pair, f, kCursesColor[bg]);
            }
    }
    cursorShown_ = true;
    leaveok(stdscr, FALSE);
    active_ = true;
    // Also after a failed start of another program: paint everything anew.
    redrawAll();
}

void TerminalDevice::release() {
    if (!active_) return;
    active_ = false;
    endwin();
    restoreSignals();
}

bool TerminalDevice::tooSmall() const { return LINES < Console::kRows || COLS < Console::kColumns; }

std::vector<std::string> TooSmallNotice(const std::string& program, int cols, int rows) {
    const std::string text = program + " needs a window of 80 columns and 25 rows, and this one has " +
                             std::to_string(cols) + " columns and " + std::to_string(rows) +
                             " rows. Make the window larger (drag its corner, or pick a larger size in the "
                             "terminal's settings) and " + program + " carries on where it was.";
    std::vector<std::string> out;
    std::string line;
    size_t width = static_cast<size_t>(std::max(cols, 1));
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // A word longer than the whole line is cut; nothing else ever is.
        while (word.size() > width) {
            if (!line.empty()) out.push_back(line), line.clear();
            out.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) out.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

void TerminalDevice::showTooSmall() {
    // Most terminal windows open at 80x24. Many terminals grow when asked
    // with the xterm window-size request; those that do not ignore it.
    if (!askedToGrow_) {
        askedToGrow_ = true;
        std::fputs("\x1b[8;25;80t", stdout);
        std::fflush(stdout);
    }
    erase();
    attrset(A_NORMAL);
    std::vector<std::string> notice = TooSmallNotice(program_, COLS, LINES);
    for (int row = 0; row < LINES && row < static_cast<int>(notice.size()); ++row)
        mvaddnstr(row, 0, notice[row].c_str(), COLS);
    refresh();
    shownValid_ = false;
    top_ = left_ = -1;
}

int MonochromeAttributes(int fg, int bg) {
    int attr = A_NORMAL;
    switch (bg & 7) {
        case 2: case 3: case 6: case 7: attr |= A_REVERSE; break;
        default: break;
    }
    if ((fg & 15) >= 8) attr |= A_BOLD;
    return attr;
}

void TerminalDevice::redrawAll() {
    shownValid_ = false;
    top_ = left_ = -1;
    clearok(curscr, TRUE);
}

void TerminalDevice::present(const Console& console) {
    if (!active_) return;
    last_ = &console;
    if (tooSmall()) return showTooSmall();
    // A larger terminal shows the screen in its middle, the rest left in
    // the terminal's own colours; exactly 80x25 puts it at the corner.
    const int top = (LINES - Console::kRows) / 2, left = (COLS - Console::kColumns) / 2;
    if (top != top_ || left != left_) {
        top_ = top, left_ = left;
        erase();
        shownValid_ = false;
    }
    for (int r = 1; r <= Console::kRows; ++r) {
        for (int c = 1; c <= Console::kColumns; ++c) {
            const Cell& cell = console.cell(r, c);
            Cell& was = shown_[(r - 1) * Console::kColumns + (c - 1)];
            if (shownValid_ && was == cell) continue;
            was = cell;
            int fg = cell.fg & 15;
            short pair = pairFor(fg, cell.bg, sixteenColors_);
            attr_t attr = A_NORMAL;
            if (cell.fg >= 16) attr |= A_BLINK;
            if (fg >= 8 && !sixteenColors_) attr |= A_BOLD;
            if (!colors_) attr |= static_cast<attr_t>(MonochromeAttributes(fg, cell.bg));
            cchar_t cc;
            wchar_t text[2] = {0, 0};
            char32_t glyph = cellGlyph(cell);
            char stand = cell.stored && cell.ch >= 128 ? (glyph < 128 ? static_cast<char>(glyph) : '?')
                                                       : cp437ToAscii(cell.ch);
            text[0] = unicode_ ? static_cast<wchar_t>(glyph) : static_cast<wchar_t>(static_cast<unsigned char>(stand));
            // The pair goes in its own argument: setcchar ignores one in `attr`.
            setcchar(&cc, text, attr, pair, nullptr);
            // The bottom-right cell answers ERR but is stored all the same.
            mvadd_wch(top + r - 1, left + c - 1, &cc);
        }
    }
    shownValid_ = true;
    if (console.cursorShown() != cursorShown_) {
        cursorShown_ = console.cursorShown();
        curs_set(cursorShown_ ? 1 : 0);
        // Left alone, a hidden cursor stays after the last character sent.
        leaveok(stdscr, cursorShown_ ? FALSE : TRUE);
    }
    if (cursorShown_) {
        int col = console.cursorColumn() > Console::kColumns ? Console::kColumns : console.cursorColumn();
        move(top + console.cursorRow() - 1, left + col - 1);
    }
    refresh();
}

bool TerminalDevice::readKeys(Keyboard& keys) {
    bool got = false;
    timeout(0);
    for (;;) {
        wint_t ch;
        int rc = get_wch(&ch);
        if (rc == ERR) break;
        if (rc == KEY_CODE_YES && ch == KEY_RESIZE) {
            sawResize_ = true;
            continue;
        }
        if (tooSmall()) continue;  // keys typed at the notice are not answers
        std::string code = translateCursesKey(static_cast<int>(ch), rc == KEY_CODE_YES);
        if (!code.empty()) {
            keys.push(code);
            got = true;
        }
    }
    if (sawResize_) {
        sawResize_ = false;
        redrawAll();
        if (last_) present(*last_);
    }
    return got;
}

void TerminalDevice::awaitKey(Keyboard& keys, double seconds) {
    if (!active_) throw Interrupted(SIGHUP);
    double deadline = -1;
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    double now = ts.tv_sec + ts.tv_nsec / 1e9;
    if (seconds >= 0) deadline = now + seconds;
    for (;;) {
        throwIfSignalled();
        if (readKeys(keys) || !keys.empty()) return;
        int waitMs = -1;
        if (deadline >= 0) {
            clock_gettime(CLOCK_MONOTONIC, &ts);
            double left = deadline - (ts.tv_sec + ts.tv_nsec / 1e9);
            if (left <= 0) return;
            waitMs = static_cast<int>(std::ceil(left * 1000));
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
        int rc = poll(fds, 2, waitMs);
        if (rc < 0 && errno != EINTR) throw Interrupted(SIGHUP);
        if (fds[1].revents & POLLIN) {
            char drain[16];
            while (read(signalPipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & (POLLHUP | POLLERR)) throw Interrupted(SIGHUP);
    }
}

void TerminalDevice::beep() {
    if (active_) ::beep();
}

void TerminalDevice::tone(int, int) {
    // No speaker here: the terminal bell stands in for the tone.
    if (active_) ::beep();
}

void TerminalDevice::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    release();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // The start failed: take the terminal back so the run can go on.
    start();
}
