// The check of a directory's subject list and of every bank it names:
// what certprep would trip over, or quietly read wrong, said with where.
#pragma once

#include <string>
#include <vector>

struct CheckReport {
    std::vector<std::string> problems;   // "where: what", in the order found
    int subjects = 0;                     // entries in the list
    long questions = 0;                   // whole questions over all banks
};

// Reads files.lst and the banks in the current directory; changes nothing.
CheckReport checkSubjects();
