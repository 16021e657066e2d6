// certprep-bank: imports, exports and checks question banks, lists the
// score log and renders printer streams as PDF.
#include <iostream>

#include "bank/command_line.h"

int main(int argc, char** argv) { return runCommandLine(argc, argv, std::cout, std::cerr); }
