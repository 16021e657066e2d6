// Finding the companion programs (the editor, the bank tool) that are
// installed beside certprep.
#pragma once

#include <string>

// The full path of `name` beside the running program, else on PATH; "" if
// there is none.
std::string FindCompanionProgram(const std::string& name);
