// certprep-bank's command line, apart from main so that tests run it.
#pragma once

#include <ostream>

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
