// The password change on the headless console, and the slot it writes into
// the editor's program file, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <sys/stat.h>

#include "files/data_files.h"
#include "files/scramble.h"
#include "password/password.h"
#include "support/harness.h"

namespace {

// A program file whose every byte differs from its neighbours, so that a
// stray write anywhere shows.
std::string editorBytes(size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) out += static_cast<char>((i * 7 + 3) & 0xFF);
    return out;
}

void expectOnlySlotChanged(const std::string& before, const std::string& after, const std::string& slot) {
    ASSERT_EQ(after.size(), std::max<size_t>(before.size(), 522));
    for (size_t i = 0; i < after.size(); ++i) {
        if (i >= 514 && i < 522)
            EXPECT_EQ(after[i], slot[i - 514]) << "slot byte at offset " << i;
        else
            EXPECT_EQ(after[i], i < before.size() ? before[i] : '\0') << "byte at offset " << i;
    }
}

}  // namespace

TEST(ChangePassword, FreshInstallationAsksNoOldKeyAndCreatesTheSlot) {
    Harness h;
    h.run.storedPassword = std::string(8, '\0');  // no ADD.EXE at start-up
    h.keys.type("abc\r");
    ASSERT_EQ(ChangePassword(h.run), Step::MainMenu) << h.screen.dump();

    // The grey box with its black shadow one row down and one column right.
    EXPECT_EQ(h.screen.colorAt(10, 20), (Color{7, 7}));
    EXPECT_EQ(h.screen.colorAt(14, 59), (Color{7, 7}));
    EXPECT_EQ(h.screen.colorAt(15, 21), (Color{0, 0}));
    EXPECT_EQ(h.screen.colorAt(15, 60), (Color{0, 0}));
    EXPECT_EQ(h.screen.colorAt(11, 60), (Color{0, 0}));
    EXPECT_EQ(h.screen.text(11, 21, 19), "Enter old password:");
    EXPECT_EQ(h.screen.colorAt(11, 21), (Color{0, 7}));
    EXPECT_EQ(h.screen.text(11, 40, 10), std::string(10, ' '));  // no old key was asked for
    EXPECT_EQ(h.screen.text(13, 21, 19), "Enter new password:");
    EXPECT_EQ(h.screen.text(14, 21, 28), "(up to 8 characters allowed)");
    EXPECT_EQ(h.screen.text(13, 40, 6), " **** ");  // Enter has its star too

    std::string slot = ScramblePassword("ABC     ");
    EXPECT_EQ(h.run.storedPassword, slot);
    expectOnlySlotChanged("", h.dir.read("ADD.EXE"), slot);
}

TEST(ChangePassword, NewPasswordIsUpperCasedFittedToEightAndReadBackByTheNextChange) {
    const struct {
        const char* keys;  // Enter ends the entry
        std::string stored;
    } cases[] = {
        {"\r", "        "},
        {"abc\r", "ABC     "},
        {"a b\r", "A B     "},
        {"passWord12\r", "PASSWORD"},
        {"a\x08\x1b\tb\r", std::string("A\x08\x1b\tB   ")},  // editing keys are characters too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Harness h;
        h.dir.write("ADD.EXE", editorBytes(600));
        h.run.storedPassword = readPasswordSlot("ADD.EXE");
        std::string oldPlain = plainPassword(h.run.storedPassword);
        h.keys.type(oldPlain);
        h.keys.type(c.keys);
        ASSERT_EQ(ChangePassword(h.run), Step::MainMenu) << h.screen.dump();
        ASSERT_TRUE(h.keys.exhausted());
        std::string slot = ScramblePassword(c.stored);
        EXPECT_EQ(h.run.storedPassword, slot);
        expectOnlySlotChanged(editorBytes(600), h.dir.read("ADD.EXE"), slot);

        // The next change asks for exactly the typed keys, in either case.
        std::string plain = c.stored;
        while (!plain.empty() && plain.back() == ' ') plain.pop_back();
        EXPECT_EQ(plainPassword(readPasswordSlot("ADD.EXE")), plain);
        std::string lower = plain;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        h.keys.type(lower);
        h.keys.type("z\r");
        ASSERT_EQ(ChangePassword(h.run), Step::MainMenu);
        EXPECT_EQ(h.run.storedPassword, ScramblePassword("Z       "));
        EXPECT_EQ(h.screen.text(11, 42, static_cast<int>(plain.size()) + 1), std::string(plain.size(), '*') + " ");
    }
}

TEST(ChangePassword, WrongOldPasswordReturnsAtOnceAndWritesNothing) {
    Harness h;
    h.dir.write("ADD.EXE", editorBytes(530));
    std::string slot = ScramblePassword("SECRET  ");
    std::string file = editorBytes(530).replace(514, 8, slot);
    h.dir.write("ADD.EXE", file);
    h.run.storedPassword = slot;
    h.keys.type("secreu");  // six keys are read, no more
    ASSERT_EQ(ChangePassword(h.run), Step::MainMenu);
    EXPECT_TRUE(h.keys.exhausted());
    EXPECT_EQ(h.screen.text(11, 41, 8), " ****** ");
    EXPECT_EQ(h.screen.text(13, 21, 19), std::string(19, ' '));
    EXPECT_EQ(h.run.storedPassword, slot);
    EXPECT_EQ(h.dir.read("ADD.EXE"), file);
}

TEST(ChangePassword, ShortEditorFileIsLengthenedOnlyToTheSlotsEnd) {
    Harness h;
    h.dir.write("ADD.EXE", editorBytes(520));
    h.run.storedPassword = readPasswordSlot("ADD.EXE");  // two zero bytes at the end
    h.keys.type(plainPassword(h.run.storedPassword));
    h.keys.type("q\r");
    ASSERT_EQ(ChangePassword(h.run), Step::MainMenu);
    expectOnlySlotChanged(editorBytes(520), h.dir.read("ADD.EXE"), ScramblePassword("Q       "));
}

TEST(ChangePassword, KeyThatCannotBeStoredIsRefusedOnTheDialogue) {
    const std::string entries[] = {
        std::string("ab\xE9\r"),                    // code 233 would store above 255
        std::string("a") + key::extended(80) + "\r",  // code 0 would store below 0
    };
    for (const auto& keys : entries) {
        Harness h;
        h.run.storedPassword = std::string(8, '\0');
        h.keys.type(keys);
        h.keys.type(" ");  // read the note
        ASSERT_EQ(ChangePassword(h.run), Step::MainMenu) << h.screen.dump();
        EXPECT_TRUE(h.keys.exhausted());
        EXPECT_EQ(h.screen.text(12, 21, 29), "A key typed cannot be stored.");
        EXPECT_EQ(h.screen.text(14, 21, 38), "Not changed - Press Any Key" + std::string(11, ' '));
        EXPECT_EQ(h.run.storedPassword, std::string(8, '\0'));
        EXPECT_FALSE(h.dir.exists("ADD.EXE"));
    }
}

TEST(ChangePassword, LongEntryDrawsStarsUpToColumnEightyOnly) {
    Harness h;
    h.run.storedPassword = std::string(8, '\0');
    h.keys.type(std::string(45, 'k') + "\r");
    ASSERT_EQ(ChangePassword(h.run), Step::MainMenu) << h.screen.dump();
    EXPECT_EQ(h.screen.text(13, 41, 40), std::string(40, '*'));
    EXPECT_EQ(h.run.storedPassword, ScramblePassword("KKKKKKKK"));
}

TEST(ChangePassword, FailedWriteEndsTheRunOrIsSkippedLeavingThePasswordAlone) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipping faults" : "faults fatal");
        Harness h;
        ASSERT_EQ(mkdir("ADD.EXE", 0755), 0);  // cannot be opened for writing
        std::string slot = ScramblePassword("OLD     ");
        h.run.storedPassword = slot;
        h.io.faults.skipFaults = skip;
        h.keys.type("old");
        h.keys.type("new\r");
        if (!skip) {
            EXPECT_THROW(ChangePassword(h.run), Fault);
        } else {
            EXPECT_EQ(ChangePassword(h.run), Step::MainMenu);
            EXPECT_TRUE(h.keys.exhausted());
        }
        EXPECT_EQ(h.run.storedPassword, slot);
    }
}
