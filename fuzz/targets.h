// The fuzz targets: each takes arbitrary bytes and must neither crash, hang
// nor break its invariants. The same functions replay the seed corpus and
// every input a fuzzer ever found as ordinary tests.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzTarget {
    const char* name;
    void (*run)(const std::uint8_t* data, std::size_t size);
    // The longest input a campaign tries: long enough for every shape the
    // reader knows, short enough that each execution stays quick.
    std::size_t maxLength;
};

// All targets, ended by {nullptr, nullptr, 0}.
extern const FuzzTarget kFuzzTargets[];

const FuzzTarget* findFuzzTarget(const char* name);
