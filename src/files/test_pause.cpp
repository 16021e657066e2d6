// The race tests' pause.
#include "files/test_pause.h"

#include <cstdlib>
#include <ctime>

void pauseForRaceTests() {
    const char* value = std::getenv("CERTPREP_TEST_PAUSE_MS");
    long ms = value ? std::atol(value) : 0;
    // atol gives 0 for text that is no number, so unset, unreadable or out-of-range values never
    // pause.
    if (ms <= 0 || ms > 10000) return;
    struct timespec pause {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}
