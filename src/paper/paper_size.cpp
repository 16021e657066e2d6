// Choosing the paper. The locale's own paper data is asked first, as a
// printing program on this system would; a locale that is named but not
// installed still tells its territory, and that decides.
#include "paper/paper_size.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The locale that decides LC_PAPER, in the order POSIX gives.
std::string paperLocaleName() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

// The paper height the installed locale data gives, in millimetres.
std::optional<int> installedPaperHeight(const std::string& name) {
    locale_t loc = newlocale(LC_PAPER_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return std::nullopt;
    // glibc hands the number back in the pointer's bits.
    auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
    freelocale(loc);
    return height;
}

}  // namespace

std::optional<Paper> paperNamed(std::string_view name) {
    std::string n = lower(name);
    if (n == "a4") return Paper::A4;
    if (n == "letter") return Paper::Letter;
    return std::nullopt;
}

Paper paperOfLocaleName(std::string_view locale) {
    // The territories whose locales in glibc print on US Letter.
    static constexpr std::array<std::string_view, 12> kLetter = {
        "US", "CA", "MX", "PH", "CL", "CO", "VE", "PR", "CR", "GT", "NI", "PA"};
    auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) return Paper::A4;
    std::string_view territory = locale.substr(underscore + 1, 2);
    for (auto t : kLetter)
        if (territory == t) return Paper::Letter;
    return Paper::A4;
}

PaperChoice paperFromEnvironment() {
    PaperChoice choice;
    const char* asked = std::getenv("CERTPREP_PAPER");
    if (asked && *asked) {
        if (auto paper = paperNamed(asked)) {
            choice.paper = *paper;
            return choice;
        }
        choice.problem = std::string("CERTPREP_PAPER names no paper (a4 or letter): ") + asked;
    }
    std::string name = paperLocaleName();
    if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return choice;
    if (auto height = installedPaperHeight(name)) {
        choice.paper = *height == 279 ? Paper::Letter : Paper::A4;
        return choice;
    }
    choice.paper = paperOfLocaleName(name);
    return choice;
}
