// The editor's run: the password, then one screen after another until the
// user leaves, when certprep takes the editor's place again if it was
// certprep that started the editor.
#include <algorithm>

#include "editor/editor.h"
#include "editor/screen.h"

Editor::Editor(Platform& platform) : io(platform) {}

bool ListPosition::follow(const std::string& key, int count, int rows) {
    if (key.size() != 2 || key[0] != '\0') return false;
    switch (key[1]) {
        case key::kUp: --current; break;
        case key::kDown: ++current; break;
        case key::kPageUp: current -= rows; break;
        case key::kPageDown: current += rows; break;
        case key::kHome: current = 1; break;
        case key::kEnd: current = count; break;
        default: return false;
    }
    keepInView(count, rows);
    return true;
}

void ListPosition::keepInView(int count, int rows) {
    current = std::clamp(current, 1, std::max(1, count));
    if (current < top) top = current;
    if (current >= top + rows) top = current - rows + 1;
    top = std::clamp(top, 1, std::max(1, count - rows + 1));
}

EditStep RunEditStep(Editor& ed, EditStep step) {
    switch (step) {
        case EditStep::CheckPassword: return CheckPassword(ed);
        case EditStep::ChooseSubject: return ChooseSubject(ed);
        case EditStep::AddSubject: return AddSubject(ed);
        case EditStep::ListQuestions: return ListQuestions(ed);
        case EditStep::EditQuestion: return EditQuestion(ed);
        case EditStep::Leave: return LeaveEditor(ed);
        case EditStep::Quit: break;
    }
    return EditStep::Quit;
}

void RunEditor(Editor& ed) {
    for (EditStep step = EditStep::CheckPassword; step != EditStep::Quit;) step = RunEditStep(ed, step);
}

EditStep LeaveEditor(Editor& ed) {
    auto& io = ed.io;
    io.setColor(7, 0, 0);
    io.clearScreen();
    if (!ed.returnToCertprep) return EditStep::Quit;
    std::string certprep = ed.findProgram ? ed.findProgram("certprep") : std::string();
    if (certprep.empty()) {
        ed.farewell = "certprep-edit: certprep was not found beside this program or on PATH; "
                      "start it again to get back to the main menu.";
        return EditStep::Quit;
    }
    // The editor holds no file open between its screens, so nothing is
    // left half done when certprep takes over.
    io.runProgram(certprep);
    return EditStep::Quit;
}
