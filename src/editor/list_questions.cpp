// The questions of the chosen subject: number and first line in a
// scrolling list, from which the user edits, adds or deletes one.
#include "editor/editor.h"
#include "editor/form.h"
#include "editor/screen.h"

namespace {

// The list fills rows 4 to 20, so the frame drawn from row 3 to row kFirstRow + kRows (21) has its
// edges just outside the 17 entries.
constexpr int kFirstRow = 4, kRows = 17;
constexpr int kTextColumn = 10;

// Shows the title bar text: the base name alone when the subject has no title, else "NAME -
// Title".
std::string subjectLabel(const Editor& ed) {
    return ed.chosenTitle.empty() ? ed.chosenFile : ed.chosenFile + " - " + ed.chosenTitle;
}

void DrawQuestions(Editor& ed) {
    auto& io = ed.io;
    DrawBackdrop(ed, subjectLabel(ed),
                 "\x18\x19 PgUp PgDn Move   Enter Edit   Ins/A Add   Del/D Delete   Esc Subjects");
    long count = ed.bank.count();
    DrawFrame(io, 3, 2, kFirstRow + kRows, 79, "Questions: " + std::to_string(count));
    if (count == 0) {
        PutText(io, kFirstRow + 1, 5, "No questions yet. Press Ins or A to add one.", 45);
        return;
    }
    // Before drawing, current is brought back within 1..count and top is moved so current shows;
    // after a delete, current may point one past the new last question.
    ed.questionPlace.keepInView(static_cast<int>(count), kRows);
    for (int r = 0; r < kRows; ++r) {
        long k = ed.questionPlace.top + r;
        // Stops after the last question, leaving the remaining rows blank: with 5 questions and
        // top 1, k reaches 6 at r = 5 and the loop ends.
        if (k > count) break;
        UseColor(io, k == ed.questionPlace.current ? look::kChosen : look::kScreen);
        std::string number = std::to_string(k);
        // Right-aligns the number in five columns and adds two blanks, filling columns 3 to 9 so
        // the text starts at kTextColumn; 12 becomes "   12  ".
        PutText(io, kFirstRow + r, 3, std::string(5 - number.size(), ' ') + number + "  ", 7);
        std::string first = fieldText(ed.bank.question(k).textLine1);
        // The width of 78 - 10 + 1 = 69 ends the text at column 78, just inside the frame's right
        // edge at column 79.
        PutStored(io, kFirstRow + r, kTextColumn, first, 78 - kTextColumn + 1);
    }
    UseColor(io, look::kScreen);
}

// Deletes the question at current without moving current; the next DrawQuestions clamps it if it
// now lies past the end.
void DeleteChosen(Editor& ed) {
    long n = ed.questionPlace.current;
    if (!AskYesNo(ed, "Delete question " + std::to_string(n) + "? (Y/N)")) {
        Say(ed, "Nothing deleted.");
        return;
    }
    std::string problem;
    if (!ed.bank.remove(n, &problem)) {
        // The list shows the subject as it is now, for the user to look again.
        std::string ignored;
        ed.bank.open(ed.chosenFile, &ignored);
        Warn(ed, "Question " + std::to_string(n) + " was not deleted: " + problem);
        return;
    }
    Say(ed, "Question " + std::to_string(n) + " deleted.");
}

}  // namespace

EditStep ListQuestions(Editor& ed) {
    auto& io = ed.io;
    std::string problem;
    if (!ed.bank.open(ed.chosenFile, &problem)) {
        Warn(ed, problem);
        return EditStep::ChooseSubject;
    }
    // Gives the shortfall warning only when no message is already pending, so a message left by
    // another screen is not replaced.
    if (ed.message.empty() && ed.bank.answerCount() < ed.bank.count())
        Warn(ed, ed.bank.answerPath() + " holds fewer answers than there are questions; edit those questions.");
    for (;;) {
        DrawQuestions(ed);
        DrawMessage(ed);
        // Puts the cursor on the highlighted entry's number: with current 20 and top 4, it goes to
        // row 4 + 20 - 4 = 20.
        io.moveCursor(kFirstRow + ed.questionPlace.current - ed.questionPlace.top, 3);
        std::string k = io.waitWholeKey();
        // Clears the message once a key arrives, so each message stays up for exactly one
        // keystroke.
        ed.message.clear();
        int count = static_cast<int>(ed.bank.count());
        // Movement keys are handled here and redraw; every other key falls through to the tests
        // below.
        if (ed.questionPlace.follow(k, count, kRows)) continue;
        if (k[0] == key::kEscape) return EditStep::ChooseSubject;
        // Edit and Delete need at least one question; on an empty list those keys reach the beep.
        if ((k[0] == key::kEnter || k == "e" || k == "E") && count > 0) {
            ed.editing = ed.questionPlace.current;
            return EditStep::EditQuestion;
        }
        if (IsExtended(k, key::kInsert) || k == "a" || k == "A") {
            // Refuses to add once the subject is full and stays on the list.
            if (count >= kMaxQuestions) {
                Warn(ed, "A subject holds at most 1000 questions.");
                continue;
            }
            // Question numbers start at 1, so 0 here, unlike the number Enter stores, marks the
            // adding case.
            ed.editing = 0;
            return EditStep::EditQuestion;
        }
        if ((IsExtended(k, key::kDelete) || k == "d" || k == "D") && count > 0) {
            DeleteChosen(ed);
            continue;
        }
        // Every key not handled above only beeps, and the list is drawn again.
        io.beep();
    }
}
