// How a program of this project runs on the terminal and ends: whatever
// ends it (a fault, a signal, anything else thrown), its files are closed,
// the terminal is given back and one line says why, on standard error.
#pragma once

#include <functional>

#include "platform/terminal/terminal.h"

// Runs `body`; `closeFiles` runs before the terminal is released on every
// way out. Gives the exit status: 0, 1 after a fault or error, 128 + n
// after signal n.
int runOnTerminal(const char* programName, TerminalDevice& terminal, const std::function<void()>& body,
                  const std::function<void()>& closeFiles);
