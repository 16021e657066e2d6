// certprep.ini holds "codepage=NNN"; blank lines and lines starting with
// "#" are comments, other keys are passed over, so that a person may write
// notes in it and later versions may add settings.
#include "files/code_page_setting.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "files/data_files.h"
#include "files/replace_file.h"
#include "platform/code_page.h"
#include "platform/text.h"

namespace {

// Larger than any settings file a person writes; a bigger one is no such file.
constexpr off_t kMostBytes = 64 * 1024;

// Records where the stored code page came from. chooseDataCodePage and rememberCodePage set it,
// and codePageInForce reports it.
std::string& source() {
    static std::string where = "the default";
    return where;
}

// Strips blanks, tabs and CR from both ends so CRLF files and indented lines read the same; a line
// of only those becomes empty.
std::string trimmed(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

}  // namespace

std::optional<int> recordedCodePage(std::string* problem) {
    std::string path = resolveDataFile(kSettingsFile);
    struct stat st;
    // lstat looks at a symlink itself rather than its target, so a link fails the regular-file
    // test below. A missing file means no recorded page and leaves `problem` untouched.
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    auto fail = [&](const std::string& why) -> std::optional<int> {
        if (problem) *problem = path + ": " + why;
        return std::nullopt;
    };
    // Read only a small regular file: a FIFO would hang every program.
    if (!S_ISREG(st.st_mode)) return fail("not a regular file; move it away or make it one");
    // Refuses files over 64 KiB instead of reading them.
    if (st.st_size > kMostBytes) return fail("larger than a settings file is");
    std::string content, why;
    if (!readFileIfThere(path, content, &why)) return fail(why);
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        // Matches the key without regard to case after trimming, so " CodePage = 850 " counts;
        // lines without '=' and other keys are skipped.
        if (eq == std::string::npos || upperCased(trimmed(line.substr(0, eq))) != "CODEPAGE") continue;
        std::string value = trimmed(line.substr(eq + 1));
        std::string unknown;
        auto page = CodePage::named(value, &unknown);
        if (!page) return fail("codepage=" + value + ": " + unknown);
        // The first codepage line decides and later ones are never read; an unknown value is an
        // error, not a fallback.
        return page->number();
    }
    // A file with no codepage line is treated like a missing one: no page and no problem.
    return std::nullopt;
}

bool chooseDataCodePage(std::string* problem) {
    if (!chooseStoredCodePage(problem)) return false;
    const char* setting = std::getenv("CERTPREP_CODEPAGE");
    bool named = setting && *setting;
    source() = named ? "CERTPREP_CODEPAGE" : "the default";
    // Without a non-empty CERTPREP_CODEPAGE, the default 437 is in force until a recorded page
    // replaces it below.
    if (!named) setStoredCodePage(*CodePage::named("437", problem));
    std::string why;
    auto recorded = recordedCodePage(&why);
    // recordedCodePage reports trouble only through `why`, which stays empty when there is simply
    // nothing recorded.
    if (!why.empty()) {
        *problem = why;
        return false;
    }
    if (!recorded) return true;
    // The variable and the file must agree: 850 in the variable and 437 in the file is refused.
    // Without the variable, the file's page just replaces the default.
    if (named && storedCodePage().number() != *recorded) {
        *problem = "CERTPREP_CODEPAGE names code page " + std::to_string(storedCodePage().number()) +
                   ", but the subjects here are stored in code page " + std::to_string(*recorded) + " (" +
                   kSettingsFile + "); unset CERTPREP_CODEPAGE or set it to " + std::to_string(*recorded);
        return false;
    }
    auto page = CodePage::named(std::to_string(*recorded), &why);
    if (!page) {
        *problem = resolveDataFile(kSettingsFile) + ": " + why;
        return false;
    }
    setStoredCodePage(*page);
    source() = std::string("recorded in ") + kSettingsFile;
    return true;
}

std::string codePageInForce() {
    return "code page " + std::to_string(storedCodePage().number()) + " (" + source() + ")";
}

bool rememberCodePage(std::string* problem) {
    int number = storedCodePage().number();
    std::string why;
    auto recorded = recordedCodePage(&why);
    if (!why.empty()) {
        *problem = why;
        return false;
    }
    // Nothing is written for 437, the default, and a page already recorded is left as it is.
    if (number == 437 || recorded) return true;
    std::string text =
        "# The code page that the question files, subject list and score log of this\n"
        "# directory are written in. certprep, certprep-edit and certprep-bank all\n"
        "# read their text through it; a CERTPREP_CODEPAGE naming another is refused.\n"
        "codepage=" + std::to_string(number) + "\n";
    // On failure `problem` is filled by replaceFile and the reported source stays as it was.
    if (!replaceFile(resolveDataFile(kSettingsFile), text, problem)) return false;
    source() = std::string("recorded in ") + kSettingsFile;
    return true;
}
