// The real terminal: an ncurses renderer that copies the console's cells
// out (ncurses then sends only what changed), a key decoder that turns
// terminal keys into the keyboard codes, and the signals that end a run.
#pragma once

#include <array>
#include <exception>
#include <string>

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
    TerminalDevice();
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void present(const Console& console) override;
    void awaitKey(Keyboard& keys, double seconds) override;
    void beep() override;
    void tone(int frequency, int ticks) override;
    void runProgram(const std::string& path) override;

    // Gives the terminal back as it was; safe to call more than once.
    void release();

private:
    void start();
    bool readKeys(Keyboard& keys);
    void redrawAll();
    bool tooSmall() const;
    void showTooSmall();

    bool active_ = false;
    bool unicode_ = true;
    bool sixteenColors_ = true;
    bool sawResize_ = false;
    const Console* last_ = nullptr;
    std::array<Cell, Console::kRows * Console::kColumns> shown_{};
    bool shownValid_ = false;
};

// Maps a key from the terminal to the keyboard's codes: "" for a key the
// program does not know. Pure, so the table is tested without a terminal.
std::string translateCursesKey(int code, bool isFunctionKey);
