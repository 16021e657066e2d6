// Every seed input and every input a fuzzer once crashed on, replayed
// through its target on each test run.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "targets.h"

namespace fs = std::filesystem;

TEST(FuzzReplay, EverySeedAndRegressionInputRunsClean) {
    int replayed = 0;
    // kFuzzTargets ends at the entry whose name is null.
    for (const FuzzTarget* t = kFuzzTargets; t->name; ++t) {
        for (const char* kind : {"corpus", "regressions"}) {
            fs::path dir = fs::path(CERTPREP_SOURCE_DIR) / "fuzz" / kind / t->name;
            // A target with no seed or regression directory is skipped, not failed.
            if (!fs::is_directory(dir)) continue;
            for (const auto& entry : fs::directory_iterator(dir)) {
                std::ifstream in(entry.path(), std::ios::binary);
                // The whole file is read as raw bytes, an empty file included.
                std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // A crash or failed check then names the input file that caused it.
                SCOPED_TRACE(entry.path().string());
                t->run(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
                ++replayed;
            }
        }
    }
    // Guards against a wrong CERTPREP_SOURCE_DIR, which would otherwise find no directories and
    // pass with nothing run.
    EXPECT_GT(replayed, 0);
}
