// A test hook: the race tests widen the moment between reading a subject
// and acting on what was read, so that two programs meet there every time
// instead of once in many runs.
#pragma once

// Sleeps for CERTPREP_TEST_PAUSE_MS milliseconds when that is set (only the
// tests set it); returns at once otherwise.
void pauseForRaceTests();
