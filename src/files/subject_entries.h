// New entries for the subject list. files.lst is kept by hand as well, so
// a new entry goes at the end in the form a person would write it, and the
// result is read back before it is written to prove it holds what it should.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/limits.h"


// 1 to 8 letters, digits, "_" or "-": a name every platform can hold.
bool isSubjectNameChar(unsigned char c);
bool isValidSubjectName(const std::string& name);

// The entry line: NAME,Title CR LF, the title in double quotes when it
// holds a comma.
std::string subjectEntryLine(const std::string& name, const std::string& title);

// What a refused entry was refused for.
struct EntryProblem {
    enum class Field { None, Name, Title };
    Field field = Field::None;
    std::string text;
};

// The whole new content of files.lst with the entry added after the last
// one, or nothing with the reason in `problem`. `title` is taken without
// its outer blanks.
std::optional<std::string> withSubjectAdded(std::string_view content, const std::string& name, std::string title,
                                            EntryProblem* problem);

// The subject list with `name` added at its end, for a list that may not
// exist yet. Nullopt with the reason when the list cannot take it (broken,
// full, a title it cannot hold); `added` is false when the list names the
// subject already, in any letter case, and the list comes back unchanged.
std::optional<std::string> subjectListWith(const std::optional<std::string>& list, const std::string& name,
                                           const std::string& title, bool* added, std::string* problem);
