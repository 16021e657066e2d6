// Finding the companion programs (the editor, the bank tool) that are
// installed beside certprep.
#pragma once

#include <string>

// The full path of `name` beside the running program, else on PATH; "" if
// there is none.
std::string FindCompanionProgram(const std::string& name);

// What certprep's main menu starts the editor with, so that leaving the
// editor brings certprep back; started from a shell, it ends in the shell.
constexpr const char* kReturnToCertprepOption = "--return-to-certprep";
