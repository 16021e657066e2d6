// A new subject: a file base name and a title, added to the end of
// files.lst as it is when the entry is saved. The list is replaced as a
// whole through a temporary file, so a crash leaves the old list or the
// new one, never a cut line.
#include "editor/editor.h"
#include "editor/form.h"
#include "editor/screen.h"
#include "files/code_page_setting.h"
#include "files/subject_entries.h"
#include "files/data_files.h"
#include "files/subject_change.h"

namespace {

constexpr int kBoxTop = 8, kBoxLeft = 10, kBoxBottom = 17, kBoxRight = 71;
constexpr int kFieldColumn = 13;

void DrawNewSubjectBox(Editor& ed) {
    auto& io = ed.io;
    DrawBackdrop(ed, "New subject", "Tab Next field   Enter on the title Save   F2 Save   Esc Cancel");
    DrawFrame(io, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, "New subject");
    PutText(io, 10, kFieldColumn, "File name (1 to 8 letters, digits, _ or -):", 44);
    PutText(io, 13, kFieldColumn, "Title:", 6);
}

bool addToList(const std::string& name, const std::string& title, EntryProblem* problem) {
    problem->field = EntryProblem::Field::None;
    if (!rememberCodePage(&problem->text)) return false;
    return changeSubject(
        SubjectPaths::ofList(),
        [&](SubjectContents& now, std::string* refusal) {
            EntryProblem refused;
            auto updated = withSubjectAdded(now[kListFile].value_or(""), name, title, &refused);
            if (!updated) {
                problem->field = refused.field;
                *refusal = refused.text;
                return false;
            }
            now[kListFile] = std::move(*updated);
            return true;
        },
        &problem->text);
}

}  // namespace

EditStep AddSubject(Editor& ed) {
    Form form;
    form.fields.push_back({11, kFieldColumn, TextField{"", kMaxBaseName, 0, isSubjectNameChar, false}});
    form.fields.push_back({14, kFieldColumn, TextField{"", kMaxTitle, 0, nullptr, false}});
    for (;;) {
        DrawNewSubjectBox(ed);
        if (RunForm(ed, form) == FormEnd::Cancel) return EditStep::ChooseSubject;
        const std::string& name = form.fields[0].field.text;
        EntryProblem problem;
        if (!addToList(name, form.fields[1].field.text, &problem)) {
            Warn(ed, problem.text);
            if (problem.field == EntryProblem::Field::Name) form.active = 0;
            if (problem.field == EntryProblem::Field::Title) form.active = 1;
            continue;
        }
        LoadSubjects(ed);
        ed.chosenFile = name;
        ed.chosenTitle = ed.subjects.subjectTitle[ed.subjects.subjectCount];
        ed.subjectPlace.current = ed.subjects.subjectCount;
        ed.questionPlace = ListPosition{};
        Say(ed, "Subject " + name + " added to files.lst.");
        return EditStep::ListQuestions;
    }
}
