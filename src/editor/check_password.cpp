// The password that guards the editor, checked against the slot in the
// editor's program file that certprep's password change writes. Keys are
// upper-cased as they were when the password was set.
#include <algorithm>
#include <optional>

#include "editor/editor.h"
#include "editor/screen.h"
#include "files/data_files.h"
#include "files/scramble.h"

namespace {

constexpr int kTries = 3;
constexpr int kBoxTop = 9, kBoxLeft = 20, kBoxBottom = 15, kBoxRight = 60;
constexpr int kEntryRow = 12, kEntryColumn = 41;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

void DrawPasswordBox(Editor& ed) {
    auto& io = ed.io;
    DrawBackdrop(ed, "", "Enter Check the password    Esc Leave the editor");
    DrawFrame(io, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, "Password");
    for (int r = kBoxTop + 1; r < kBoxBottom; ++r) PutText(io, r, kBoxLeft + 1, "", kBoxRight - kBoxLeft - 1);
    PutText(io, kEntryRow, 24, "Enter password:", 15);
}

// The typed password, or nothing when the user chose to leave. Backspace
// takes back a key; the entry holds as many keys as a password can.
std::optional<std::string> ReadPassword(Editor& ed) {
    auto& io = ed.io;
    std::string typed;
    for (;;) {
        UseColor(io, look::kActiveField);
        PutText(io, kEntryRow, kEntryColumn, std::string(typed.size(), '*'), static_cast<int>(kPasswordSlotLength));
        DrawMessage(ed);
        io.moveCursor(kEntryRow, kEntryColumn + static_cast<int>(std::min(typed.size(), kPasswordSlotLength - 1)));
        std::string k = io.waitWholeKey();
        ed.message.clear();
        char c = k[0];
        if (k.size() == 2) {
            io.beep();
        } else if (c == key::kEnter) {
            return typed;
        } else if (c == key::kEscape) {
            return std::nullopt;
        } else if (c == key::kBackspace) {
            if (!typed.empty()) typed.pop_back();
        } else if (typed.size() >= kPasswordSlotLength) {
            io.beep();
        } else {
            typed += upper(c);
        }
    }
}

}  // namespace

EditStep CheckPassword(Editor& ed) {
    std::string wanted = plainPassword(readPasswordSlot(resolveDataFile(kEditorFile)));
    // No slot written, or a password of blanks: there is nothing to ask.
    if (wanted.empty()) return EditStep::ChooseSubject;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), upper);
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        DrawPasswordBox(ed);
        auto typed = ReadPassword(ed);
        if (!typed) return EditStep::Leave;
        while (!typed->empty() && typed->back() == ' ') typed->pop_back();
        if (*typed == wanted) {
            Say(ed, "");
            return EditStep::ChooseSubject;
        }
        int left = kTries - attempt;
        Warn(ed, left == 2 ? "Wrong password. Two more tries." : "Wrong password. One more try.");
    }
    Warn(ed, "Wrong password three times. Back to certprep.");
    DrawPasswordBox(ed);
    DrawMessage(ed);
    ed.io.sleepSeconds(2);
    return EditStep::Leave;
}
