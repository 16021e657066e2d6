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

// A fault report as it may go to the terminal: names in it come from
// files.lst and other outside text, so control codes become '?' and can
// never act on the terminal.
inline std::string printableReport(std::string_view what) {
    std::string out(what);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

class FaultRule {
public:
    bool skipFaults = false;

    // Throws while faults are fatal; otherwise returns, and the caller drops
    // the step it was doing.
    void raise(const std::string& what) const {
        if (!skipFaults) throw Fault(what);
    }
};
