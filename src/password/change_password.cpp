// The password change: a grey box over the main menu, the old password
// typed blind, then the new one, scrambled into the slot of the editor's
// program file.
#include <string>

#include "files/data_files.h"
#include "files/scramble.h"
#include "shell/run.h"
#include "password/password.h"
#include "platform/text.h"

namespace {

constexpr size_t kPasswordLength = 8;

void DrawPasswordBox(Run& run) {
    auto& io = run.io;
    for (int r = 10; r <= 14; ++r) {
        io.moveCursor(r + 1, 21);
        io.setColor(0, 0);
        io.printText(std::string(40, ' '), true);
        io.moveCursor(r, 20);
        io.setColor(7, 7);
        io.printText(std::string(40, ' '), true);
    }
}

// Every key counts, Enter and Backspace included: the entry is blind and
// only its length is known.
bool OldPasswordMatches(Run& run, const std::string& plain) {
    auto& io = run.io;
    std::string typed;
    for (size_t i = 1; i <= plain.size(); ++i) {
        typed += upperCased(io.waitKey()[0]);
        io.moveCursor(11, 41 + static_cast<double>(i));
        io.printText("*", true);
    }
    return typed == plain;
}

std::string ReadNewPassword(Run& run) {
    auto& io = run.io;
    std::string entry;
    for (int i = 0;; ++i) {
        char k = io.waitKey()[0];
        // The echo row ends at column 80; keys beyond it still count.
        if (41 + i <= 80) {
            io.moveCursor(13, 41 + i);
            io.printText("*", true);
        }
        entry += k;
        if (k == key::kEnter) break;
    }
    entry.pop_back();
    entry.resize(kPasswordLength, ' ');
    return upperCased(entry);
}

// A key whose stored code would not fit a byte cannot be written into the
// slot: the editor could never be opened again with it.
void RefuseNewPassword(Run& run) {
    auto& io = run.io;
    io.moveCursor(12, 21);
    io.printText("A key typed cannot be stored.", true);
    io.moveCursor(14, 21);
    io.printText(std::string(38, ' '), true);
    io.moveCursor(14, 21);
    io.printText("Not changed - Press Any Key", true);
    io.waitKey();
}

}  // namespace

Step ChangePassword(Run& run) {
    auto& io = run.io;
    DrawPasswordBox(run);
    // An all-zero slot was never written: no password is set yet.
    std::string plain = plainPassword(run.storedPassword);
    io.setColor(0, 7);
    io.moveCursor(11, 21);
    io.printText("Enter old password:", true);
    if (!OldPasswordMatches(run, plain)) return Step::MainMenu;

    io.moveCursor(13, 21);
    io.printText("Enter new password:", true);
    io.moveCursor(14, 21);
    io.printText("(up to 8 characters allowed)", true);
    std::string newPlain = ReadNewPassword(run);
    if (!canScramble(newPlain)) {
        RefuseNewPassword(run);
        return Step::MainMenu;
    }
    std::string newStored = ScramblePassword(newPlain);

    std::string problem;
    if (!writePasswordSlot(resolveDataFile(kEditorFile), newStored, &problem)) {
        // Dropped under the fault rule: the slot and the run keep the old password.
        io.faults.raise("cannot write the password into " + std::string(kEditorFile) + ": " + problem);
        return Step::MainMenu;
    }
    run.storedPassword = newStored;
    return Step::MainMenu;
}
