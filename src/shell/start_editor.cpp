// Main menu item 3: the question editor takes this program's place. The
// editor is the companion program beside this one; nothing from the data
// directory is ever run.
#include <string>

#include "files/data_files.h"
#include "platform/terminal/companion.h"
#include "shell/run.h"
#include "shell/shell.h"

namespace {

constexpr const char* kEditorProgram = "certprep-edit";

}  // namespace

Step StartEditor(Run& run) {
    std::string program = FindCompanionProgram(kEditorProgram);
    if (program.empty()) {
        run.io.faults.raise("cannot start the question editor: " + std::string(kEditorProgram) + " not found");
        return Step::MainMenu;
    }
    run.closeAllFiles();
    run.io.runProgram(program, {kReturnToCertprepOption});
    // Only reached when the start failed and faults are being skipped. The
    // score log is opened again so the run can go on.
    run.scoreFile.open(resolveDataFile(kScoreFile), ScoreRecord::kLength);
    return Step::MainMenu;
}
