// The subject list files.lst: pairs of items, a file base name and a title,
// read in the order they stand. It is kept by hand, so its reader follows
// the old sequential-input rules exactly: quotes, commas, CR LF, a code 26
// end mark and blanks trimmed from unquoted items.
#pragma once

#include <array>
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "files/limits.h"

struct SubjectList {
    std::array<std::string, kMaxSubjects + 1> subjectFile;   // index 0 unused
    std::array<std::string, kMaxSubjects + 1> subjectTitle;  // index 0 unused
    int subjectCount = 0;
};

// Reads the list from the file's bytes. Throws SubjectListError when the
// list ends inside an entry. Entries past the 45th are ignored.
SubjectList parseSubjectList(std::string_view content);

// The entries that stand before the first broken one, for tools that must
// go on with what can be read; `problem` says what broke ("" when nothing).
SubjectList readSubjectListPrefix(std::string_view content, std::string* problem);

struct SubjectListError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one item at `pos`, moving `pos` past it and its separator. `end`
// is the end of the readable text. Throws SubjectListError at the end.
std::string readSubjectItem(std::string_view text, size_t& pos);

// Every entry of the list, past the 45 that certprep reads too, for the
// tools that look after it. When the list ends inside an entry, `error`
// says so and the entries before it are given.
struct ListedSubject {
    std::string name;
    std::string title;
};
std::vector<ListedSubject> readAllSubjects(std::string_view list, std::string* error);
