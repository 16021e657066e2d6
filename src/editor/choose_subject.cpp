// The subject choice: the subjects of files.lst in a scrolling list, from
// which the user opens one or goes on to add a new one. Escape here leaves
// the editor.
#include "editor/editor.h"
#include "editor/screen.h"
#include "files/data_files.h"
#include "files/subject_change.h"

namespace {

constexpr int kFirstRow = 4, kRows = 17;
constexpr int kNameColumn = 9, kTitleColumn = 19;

void DrawSubjects(Editor& ed) {
    auto& io = ed.io;
    DrawBackdrop(ed, "Subjects",
                 std::string("\x18\x19 Move   Enter Open   Ins/N New subject   Esc Leave the editor"));
    DrawFrame(io, 3, 2, kFirstRow + kRows, 79, "Subjects");
    int count = ed.subjects.subjectCount;
    if (count == 0) {
        PutText(io, kFirstRow + 1, 5, "No subjects yet. Press Ins or N to add one.", 45);
        return;
    }
    ed.subjectPlace.keepInView(count, kRows);
    for (int r = 0; r < kRows; ++r) {
        int k = ed.subjectPlace.top + r;
        if (k > count) break;
        UseColor(io, k == ed.subjectPlace.current ? look::kChosen : look::kScreen);
        std::string number = std::to_string(k);
        PutText(io, kFirstRow + r, 3, std::string(5 - number.size(), ' ') + number + " ", 6);
        PutText(io, kFirstRow + r, kNameColumn, ed.subjects.subjectFile[k], kTitleColumn - kNameColumn);
        PutStored(io, kFirstRow + r, kTitleColumn, ed.subjects.subjectTitle[k], 78 - kTitleColumn + 1);
    }
    UseColor(io, look::kScreen);
}

}  // namespace

void LoadSubjects(Editor& ed) {
    std::string path = resolveDataFile(kSubjectListFile);
    ed.subjects = SubjectList{};
    std::string content;
    if (!readFileIfThere(path, content, &ed.listProblem)) return;
    ed.listProblem.clear();
    std::string broken;
    ed.subjects = readSubjectListPrefix(content, &broken);
    if (!broken.empty()) ed.listProblem = "files.lst cannot take a new subject until it is mended: " + broken;
    // A deletion that a crash cut short is put right before anyone reads
    // the subject, certprep included, whichever subject the user opens.
    for (int k = 1; k <= ed.subjects.subjectCount; ++k) {
        const std::string& name = ed.subjects.subjectFile[k];
        if (!isSafeBaseName(name)) continue;
        settleSubject(SubjectPaths::of(name), nullptr);
    }
}

EditStep ChooseSubject(Editor& ed) {
    auto& io = ed.io;
    LoadSubjects(ed);
    for (;;) {
        DrawSubjects(ed);
        DrawMessage(ed);
        io.moveCursor(kFirstRow + ed.subjectPlace.current - ed.subjectPlace.top, 3);
        std::string k = io.waitWholeKey();
        ed.message.clear();
        int count = ed.subjects.subjectCount;
        if (ed.subjectPlace.follow(k, count, kRows)) continue;
        if (k[0] == key::kEscape) return EditStep::Leave;
        if (k[0] == key::kEnter && count > 0) {
            const std::string& name = ed.subjects.subjectFile[ed.subjectPlace.current];
            if (!isSafeBaseName(name)) {
                Warn(ed, "\"" + name + "\" in files.lst is not a usable file name.");
                continue;
            }
            ed.chosenFile = name;
            ed.chosenTitle = ed.subjects.subjectTitle[ed.subjectPlace.current];
            ed.questionPlace = ListPosition{};
            return EditStep::ListQuestions;
        }
        if (IsExtended(k, key::kInsert) || k == "n" || k == "N") {
            if (!ed.listProblem.empty()) {
                Warn(ed, ed.listProblem);
            } else if (count >= kMaxSubjects) {
                Warn(ed, "The subject list is full: it holds 45 subjects.");
            } else {
                return EditStep::AddSubject;
            }
            continue;
        }
        io.beep();
    }
}
