// Runs a real program in a terminal for end-to-end tests: a private tmux
// server per test, a window of a fixed size, keys sent by name, and waits
// that poll the screen until it shows what the test expects or a time
// limit passes. Nothing here sleeps a fixed time and hopes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TmuxOptions {
    int columns = 80;
    int rows = 25;
    // TERM inside the window; "screen" has 8 colours, "tmux-256color" 256.
    std::string term = "tmux-256color";
    // Extra environment of the program, e.g. {"LC_ALL", "C.UTF-8"}.
    std::vector<std::pair<std::string, std::string>> env;
    // Default limit of every wait, in seconds.
    double timeout = 15;
    // LC_ALL of the program, so that tests do not depend on the locale of
    // whoever runs them; "" keeps the inherited one. `env` may override it.
    std::string locale = "C.UTF-8";
};

// One cell as the terminal shows it. Colours are the terminal's own
// numbers (ANSI order: 1 red, 4 blue; 8 to 15 bright), -1 the default.
// tmux does not report the background of erased cells, so test colours
// on cells that hold text.
struct TmuxCell {
    std::string glyph;  // UTF-8
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};

class Tmux {
public:
    // Starts `command`, a shell command line, in `directory` on a server of
    // its own. Throws std::runtime_error when tmux cannot be started.
    Tmux(const std::string& command, const std::string& directory, TmuxOptions options = {});
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // Keys by tmux name, one per argument: "Escape", "Enter", "Down",
    // "F1", "BSpace", "C-c", or plain characters such as "6".
    void sendKeys(const std::vector<std::string>& keys);
    void sendKey(const std::string& key) { sendKeys({key}); }
    // Text typed literally, character by character.
    void type(std::string_view text);
    // Bytes as a terminal would send them, escape sequences included.
    void sendBytes(std::string_view bytes);

    // The visible screen: one line per row, trailing blanks removed.
    std::string screen();
    // Row r (from 1) of the last capture, or of a new one when none was made.
    std::string row(int r);
    // Row r (from 1) of a new capture, cell by cell with its attributes.
    std::vector<TmuxCell> cells(int r);
    // The cursor as (row, column), both from 1.
    std::pair<int, int> cursor();

    // Polls the screen until `done` holds for it; false after the limit
    // (a negative limit takes the default). lastScreen() tells what was seen.
    bool waitFor(const std::function<bool(const std::string& screen)>& done, double timeout = -1);
    bool waitForText(std::string_view text, double timeout = -1);
    bool waitForRow(int r, std::string_view text, double timeout = -1);
    // The program's exit status once it has ended: 128 + n after signal n.
    std::optional<int> waitForExit(double timeout = -1);
    bool exited() const;

    // The program's own process id (not the shell around it); 0 if unknown.
    int programPid(double timeout = -1);
    bool signalProgram(int signal);
    // Changes the window size, as a user dragging the terminal would.
    void resize(int columns, int rows);

    const std::string& lastScreen() const { return last_; }
    // The server's name, for messages.
    const std::string& name() const { return name_; }

private:
    std::string tmux(std::vector<std::string> args, int* status = nullptr) const;
    double limit(double timeout) const { return timeout < 0 ? options_.timeout : timeout; }

    TmuxOptions options_;
    std::string name_;
    std::string stateDir_;
    std::string socketPath_;
    std::string last_;
};
