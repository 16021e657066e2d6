// The real terminal: an ncurses renderer that copies the console's cells
// out (ncurses then sends only what changed), a key decoder that turns
// terminal keys into the keyboard codes, and the signals that end a run.
#pragma once

#include <array>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device.h"

// Thrown from a wait when SIGINT, SIGTERM or SIGHUP arrived; main restores
// the terminal and ends.
struct Interrupted : std::exception {
    explicit Interrupted(int sig) : signal(sig) {}
    const char* what() const noexcept override { return "interrupted"; }
    int signal;
};

class TerminalDevice : public Device {
public:
    // `program` names the program in the notice a too small terminal gets.
    explicit TerminalDevice(std::string program = "certprep");
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void present(const Console& console) override;
    void awaitKey(Keyboard& keys, double seconds) override;
    void beep() override;
    void tone(int frequency, int ticks) override;
    void runProgram(const std::string& path, const std::vector<std::string>& arguments) override;

    // Gives the terminal back as it was; safe to call more than once.
    void release();

private:
    void start();
    bool readKeys(Keyboard& keys);
    void redrawAll();
    bool tooSmall() const;
    void showTooSmall();
    bool askedToGrow_ = false;
    std::string program_;

    bool active_ = false;
    bool unicode_ = true;
    bool sixteenColors_ = true;
    bool colors_ = true;
    bool cursorShown_ = true;
    bool sawResize_ = false;
    const Console* last_ = nullptr;
    std::array<Cell, Console::kRows * Console::kColumns> shown_{};
    bool shownValid_ = false;
    int top_ = -1, left_ = -1;  // where row 1, column 1 stands on the terminal
};

// Maps a key from the terminal to the keyboard's codes: "" for a key the
// program does not know. Pure, so the table is tested without a terminal.
std::string translateCursesKey(int code, bool isFunctionKey);

// A sequence a terminal may send for an editing or cursor key, and the
// curses key it stands for.
struct KeySequence {
    const char* bytes;
    int code;
};

// The sequences that terminals and multiplexers commonly send for Home,
// End, Insert, Delete, PgUp, PgDn and the cursor keys, in both the cursor
// and the application keypad modes. They are taken whatever the terminal
// description says: under tmux or screen with TERM=xterm-256color the
// description expects ESC O H for Home while ESC [ 1 ~ arrives.
const std::vector<KeySequence>& CommonKeySequences();

// Before the terminal starts: makes sure TERM names a terminal ncurses can
// drive. A name without a terminfo entry (a newer terminal on an older
// system) gives way to a close one, with one line on `err`; no TERM, or a
// terminal that cannot place text (dumb, a printing terminal), is refused
// with a reason on `err`. Called only with a terminal on both ends.
bool PrepareTerminalType(const std::string& program, std::ostream& err);

// The entry to use for a TERM that has none: xterm-256color for the xterm
// family, else ansi. Pure, for the tests.
std::string FallbackTerminal(const std::string& term);

// The notice shown on a terminal smaller than 80x25, wrapped at word
// boundaries to `cols`.
std::vector<std::string> TooSmallNotice(const std::string& program, int cols, int rows);

// How a cell shows on a terminal without colours: light backgrounds (the
// editor's bars, the chosen entry) in reverse video, bright letters bold.
int MonochromeAttributes(int fg, int bg);
