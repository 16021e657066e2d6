// New entries for the subject list. files.lst is kept by hand as well, so
// a new entry goes at the end in the form a person would write it, and the
// result is read back before it is written to prove it holds what it should.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr size_t kMaxBaseName = 8;
constexpr size_t kMaxTitle = 54;  // what certprep's subject list has room for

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
