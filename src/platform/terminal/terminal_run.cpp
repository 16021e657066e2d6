/*
 * Runs the body and turns each way it can end into an exit status, with the files closed before
 * the terminal is released and at most one line on standard error.
 */
#include "platform/terminal/terminal_run.h"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/fault.h"

int runOnTerminal(const char* programName, TerminalDevice& terminal, const std::function<void()>& body,
                  const std::function<void()>& closeFiles) {
    auto end = [&](const char* reason) {
        closeFiles();
        terminal.release();
        if (reason) std::fprintf(stderr, "%s: %s\n", programName, printableReport(reason).c_str());
    };
    try {
        body();
    } catch (const Fault& fault) {
        end(fault.what());
        return 1;
    } catch (const Interrupted& stop) {
        end(nullptr);
        // A signal gives 128 plus its number, e.g. signal 15 gives 143, and no message.
        return 128 + stop.signal;
    } catch (const std::exception& e) {
        // Whatever else goes wrong, the user gets the terminal back and a reason.
        end(e.what());
        return 1;
    }
    end(nullptr);
    return 0;
}
