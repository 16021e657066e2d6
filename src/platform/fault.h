// The one place that decides what a fault does. Before the first answer key
// of a run a fault ends the program; after it the failing step is dropped
// and the program goes on with the next one.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A report as it may go to the terminal: names in it come from files.lst
// and other outside text, so each control code shows as the glyph the
// screens give its byte and can never act on the terminal. Text that is
// already UTF-8 (a system message in the user's language) stays as it is.
std::string printableReport(std::string_view what);

class FaultRule {
public:
    bool skipFaults = false;

    // Throws while faults are fatal; otherwise returns, and the caller drops
    // the step it was doing.
    void raise(const std::string& what) const {
        if (!skipFaults) throw Fault(what);
    }
};
