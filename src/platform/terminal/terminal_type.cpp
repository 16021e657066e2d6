// Choosing a terminal description before curses starts. Apart from the
// renderer because <term.h> defines a macro for every capability name.
// terminal.h comes first, before <term.h> can reach into the console model.
#include "platform/terminal/terminal.h"

#include <cstdlib>
#include <curses.h>
#include <term.h>
#include <unistd.h>

std::string FallbackTerminal(const std::string& term) {
    return term.starts_with("xterm-") ? "xterm-256color" : "ansi";
}

bool PrepareTerminalType(const std::string& program, std::ostream& err) {
    const char* set = std::getenv("TERM");
    std::string term = set ? set : "";
    auto refuse = [&] {
        err << program << ": this terminal (TERM=" << (term.empty() ? "not set" : term)
            << ") cannot show full screens; run " << program
            << " in a terminal window such as xterm, or set TERM to the name of yours\n";
        return false;
    };
    if (term.empty() || term == "dumb") return refuse();
    int status = 0;
    if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
        std::string fallback = FallbackTerminal(term);
        if (setupterm(fallback.c_str(), STDOUT_FILENO, &status) != OK) return refuse();
        err << program << ": no terminal description for TERM=" << term << ", using " << fallback << "\n";
        setenv("TERM", fallback.c_str(), 1);
        term = fallback;
    }
    // A printing terminal, or one that cannot move its cursor, has no screen to draw on.
    const char* address = tigetstr("cup");
    bool usable = tigetflag("hc") <= 0 && address != nullptr && address != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return usable || refuse();
}

