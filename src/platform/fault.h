// The one place that decides what a fault does. Before the first answer key
// of a run a fault ends the program; after it the failing step is dropped
// and the program goes on with the next one.
#pragma once

#include <stdexcept>
#include <string>

struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FaultRule {
public:
    bool skipFaults = false;

    // Throws while faults are fatal; otherwise returns, and the caller drops
    // the step it was doing.
    void raise(const std::string& what) const {
        if (!skipFaults) throw Fault(what);
    }
};
