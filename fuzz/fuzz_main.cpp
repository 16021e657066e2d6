// The libFuzzer entry point of one target, chosen at build time.
#include <cstdlib>

#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzTarget* target = findFuzzTarget(CERTPREP_FUZZ_TARGET);
    if (!target) std::abort();
    target->run(data, size);
    return 0;
}
