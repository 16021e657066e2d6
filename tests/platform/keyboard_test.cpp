// Keys and time: the buffer is never emptied, extended keys come in two
// reads, a pause ends at a key that stays buffered, and polling or
// waiting moves the clock instead of spinning.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

TEST(Keyboard, ExtendedKeysArriveAsZeroAndScanCode) {
    Harness h;
    h.keys.typeExtended(key::kDown);
    h.keys.type("a");
    // An extended key is read as two keys: first NUL, then a character made from its scan code,
    // with no second press needed. pollKey instead returns both together as key::extended.
    EXPECT_EQ(h.io.waitKey(), std::string(1, '\0'));
    // The scan code of the down arrow is 80, the code of 'P'.
    EXPECT_EQ(h.io.waitKey(), "P");  // 80, without a new key press
    EXPECT_EQ(h.io.waitKey(), "a");

    h.keys.typeExtended(key::kUp);
    EXPECT_EQ(h.io.pollKey(), key::extended(key::kUp));
    EXPECT_EQ(h.io.pollKey(), "");
}

TEST(Keyboard, KeysAreReadOldestFirstAcrossReads) {
    Harness h;
    h.keys.type("xyz\r");
    EXPECT_EQ(h.io.pollKey(), "x");
    EXPECT_EQ(h.io.waitKey(), "y");
    // pollKey, waitKey and inputLine all take from one buffer, oldest first, so inputLine gets the
    // "z" and the Enter left after the first two reads.
    EXPECT_EQ(h.io.inputLine(""), "z");
}

TEST(Keyboard, AnEmptyPollShowsTheScreenAndRestsOneTick) {
    Harness h;
    h.io.printText("drawn");
    int presents = h.keys.presents;
    double before = h.clock.monotonicSeconds();
    // A poll that finds no key first sends the screen for display, but only if it changed since
    // the last send. It then moves the fake clock on by one tick of 1/18.2 second, so a polling
    // loop advances time instead of spinning.
    EXPECT_EQ(h.io.pollKey(), "");
    EXPECT_EQ(h.keys.presents, presents + 1);
    EXPECT_NEAR(h.clock.monotonicSeconds() - before, 1 / 18.2, 1e-9);
    EXPECT_EQ(h.io.pollKey(), "");
    EXPECT_EQ(h.keys.presents, presents + 1) << "an unchanged screen is not sent again";
}

TEST(SleepSeconds, AKeyEndsThePauseAndStaysBuffered) {
    Harness h;
    h.keys.typeAt(0.3, "k");
    // The pause ends when the key arrives at 0.3 seconds, but the key stays in the buffer for
    // pollKey; the next pause finds no key and runs its whole second, to 1.3.
    h.io.sleepSeconds(1);
    EXPECT_NEAR(h.clock.monotonicSeconds(), 0.3, 1e-9);
    EXPECT_EQ(h.io.pollKey(), "k");

    h.io.sleepSeconds(1);  // no key: the whole second
    EXPECT_NEAR(h.clock.monotonicSeconds(), 1.3, 1e-9);
}

TEST(SleepSeconds, AKeyAlreadyWaitingEndsItAtOnce) {
    Harness h;
    h.keys.type("a");
    h.io.pollKey();
    h.keys.type("b");
    // pollKey has taken "a", and "b" is waiting, so awaitKey(0) and the five-second sleep both
    // return at once: the clock stays at 0, and "b" can still be read.
    h.io.awaitKey(0);
    h.io.sleepSeconds(5);
    EXPECT_EQ(h.clock.monotonicSeconds(), 0);
    EXPECT_EQ(h.io.waitKey(), "b");
}

TEST(AwaitKey, WaitsUntilAKeyOrTheLimitWithoutTakingTheKey) {
    Harness h;
    // awaitKey runs to its limit when no key comes, returns true as soon as a key arrives, and
    // leaves that key in the buffer for the next read.
    EXPECT_FALSE(h.io.awaitKey(0.5));
    EXPECT_NEAR(h.clock.monotonicSeconds(), 0.5, 1e-9);
    h.keys.typeAt(0.8, "z");
    EXPECT_TRUE(h.io.awaitKey(1));
    EXPECT_NEAR(h.clock.monotonicSeconds(), 0.8, 1e-9);
    EXPECT_EQ(h.io.waitKey(), "z");
}

TEST(Clock, DateAndTimeTexts) {
    const struct {
        DateTime when;
        const char* date;
        const char* time;
        float seconds;
    } cases[] = {
        {{2026, 3, 4, 9, 5, 7, 49}, "03-04-2026", "09:05:07", 32707.49f},
        {{2026, 3, 4, 9, 5, 7, 50}, "03-04-2026", "09:05:08", 32707.5f},
        {{2026, 12, 31, 13, 59, 59, 99}, "12-31-2026", "14:00:00", 50399.99f},
        {{2026, 1, 1, 0, 0, 0, 0}, "01-01-2026", "00:00:00", 0},
    };
    // The last DateTime field holds hundredths of a second. The time text rounds to the nearest
    // second, so 49 stays, 50 rounds up, and 13:59:59.99 becomes 14:00:00. secondsSinceMidnight
    // keeps the hundredths: 9*3600 + 5*60 + 7 = 32707, plus .49.
    for (const auto& c : cases) {
        EXPECT_EQ(formatDate(c.when), c.date);
        EXPECT_EQ(formatTime(c.when), c.time);
        EXPECT_FLOAT_EQ(secondsSinceMidnight(c.when), c.seconds);
    }
    FakeClock clock({2026, 2, 28, 23, 59, 59, 0});
    // Advancing 1.25 seconds from 23:59:59 crosses midnight into the next day, which here is the
    // first of the next month, so the date text changes and the count of seconds restarts at 0.25.
    clock.advance(1.25);
    DateTime t = clock.now();
    EXPECT_EQ(formatDate(t), "03-01-2026");
    EXPECT_EQ(secondsSinceMidnight(t), 0.25f) << "the seconds fall back to 0 at midnight";
}

TEST(Random, FractionsLieInTheHalfOpenRangeAndFollowTheSeed) {
    Harness h;
    h.io.seedRandom(1234.5f);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) {
        float f = h.io.randomFraction();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        first.push_back(f);
    }
    h.io.seedRandom(1234.5f);
    // Seeding again with the same value must give back the same thousand fractions in the same
    // order, each one in the range 0 up to but excluding 1.
    for (float f : first) ASSERT_EQ(h.io.randomFraction(), f);
}

TEST(DeleteFile, AMissingFileIsAFault) {
    Harness h;
    h.dir.write("x.wrg", "1234");
    h.io.deleteFile("x.wrg");
    EXPECT_FALSE(h.dir.exists("x.wrg"));
    // Deleting a file that is already gone throws Fault; once skipFaults is set, the same call is
    // passed over without an error.
    EXPECT_THROW(h.io.deleteFile("x.wrg"), Fault);
    h.io.faults.skipFaults = true;
    EXPECT_NO_THROW(h.io.deleteFile("x.wrg"));
}

}  // namespace
