// Main menu item 3: the question editor takes this program's place. The
// editor is the companion program beside this one; nothing from the data
// directory is ever run.
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/data_files.h"
#include "shell/companion.h"
#include "shell/run.h"
#include "shell/steps.h"

namespace {

constexpr const char* kEditorProgram = "certprep-edit";

bool isExecutable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

// Beside the running program first, then on PATH.
std::string FindCompanionProgram(const std::string& name) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, static_cast<size_t>(n));
        dir = dir.substr(0, dir.rfind('/') + 1);
        if (isExecutable(dir + name)) return dir + name;
    }
    if (const char* path = std::getenv("PATH")) {
        std::string all(path);
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            std::string dir = all.substr(start, end - start);
            if (!dir.empty() && dir[0] == '/' && isExecutable(dir + "/" + name)) return dir + "/" + name;
            start = end + 1;
        }
    }
    return "";
}

Step StartEditor(Run& run) {
    std::string program = FindCompanionProgram(kEditorProgram);
    if (program.empty()) {
        run.io.faults.raise("cannot start the question editor: " + std::string(kEditorProgram) + " not found");
        return Step::MainMenu;
    }
    run.closeAllFiles();
    run.io.runProgram(program);
    // Only reached when the start failed and faults are being skipped. The
    // score log is opened again so the run can go on.
    run.scoreFile.open(resolveDataFile(kScoreFile), ScoreRecord::kLength);
    return Step::MainMenu;
}
