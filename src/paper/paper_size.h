// Which paper a PDF is laid out for: CERTPREP_PAPER when it names one, else
// the paper of the user's locale, else A4, the paper of most of the world.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "paper/sheet_layout.h"

// "a4" or "letter", in any letter case.
std::optional<Paper> paperNamed(std::string_view name);

// The paper of a locale name such as "en_US.UTF-8": Letter for the
// territories that print on it, A4 for the rest.
Paper paperOfLocaleName(std::string_view locale);

struct PaperChoice {
    Paper paper = Paper::A4;
    std::string problem;   // a CERTPREP_PAPER that names no paper, for a warning
};

// From the process's environment and locale data.
PaperChoice paperFromEnvironment();
