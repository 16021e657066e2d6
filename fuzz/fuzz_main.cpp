// The libFuzzer entry point of every target: one binary, the target named
// by CERTPREP_FUZZ_TARGET, so that a new row of the target table is all a
// new target needs. CERTPREP_FUZZ_TARGET=list prints the table: each
// target's name and the longest input a campaign gives it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "targets.h"

namespace {
const FuzzTarget* chosen = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("CERTPREP_FUZZ_TARGET");
    chosen = name ? findFuzzTarget(name) : nullptr;
    if (chosen) return 0;
    for (const FuzzTarget* t = kFuzzTargets; t->name; ++t) std::printf("%s %zu\n", t->name, t->maxLength);
    std::exit(name && std::strcmp(name, "list") == 0 ? 0 : 2);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chosen->run(data, size);
    return 0;
}
