// Start-up: cursor-key codes, a black screen, the subject list, the stored
// editor password and the score log, opened for the whole run.
#include <string>
#include <unistd.h>

#include "files/data_files.h"
#include "files/subject_list.h"
#include "shell/run.h"
#include "shell/shell.h"

namespace {

void LoadSubjectList(Run& run) {
    std::string path = resolveDataFile(kSubjectListFile);
    auto content = readWholeFile(path);
    if (!content) {
        bool missing = access(path.c_str(), F_OK) != 0;
        return run.io.faults.raise(missing ? "cannot open files.lst: the subject list is missing"
                                           : "cannot read the subject list " + path);
    }
    try {
        SubjectList list = parseSubjectList(*content);
        run.subjectFile = list.subjectFile;
        run.subjectTitle = list.subjectTitle;
        run.subjectCount = list.subjectCount;
    } catch (const SubjectListError& e) {
        run.io.faults.raise(e.what());
    }
}

}  // namespace

void StartUp(Run& run) {
    auto& io = run.io;
    run.keyUp = key::extended(key::kUp);
    run.keyDown = key::extended(key::kDown);
    io.setColor(0, 0, 0);
    io.clearScreen();
    LoadSubjectList(run);
    // The editor's file is only read here: a missing one is left absent and
    // reads as a slot of zero bytes.
    run.storedPassword = readPasswordSlot(resolveDataFile(kEditorFile));
    if (run.scoreFile.open(resolveDataFile(kScoreFile), ScoreRecord::kLength))
        run.scoreCount = static_cast<float>(run.scoreFile.lengthBytes() / static_cast<long long>(ScoreRecord::kLength));
}
