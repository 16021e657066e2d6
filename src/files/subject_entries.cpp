// Checking and placing a new subject-list entry.
#include "files/subject_entries.h"

#include <strings.h>

#include "files/subject_list.h"

namespace {

// Returns nullopt so that functions returning an optional can return the refusal directly; a null
// `problem` just drops the reason.
std::nullopt_t refuse(EntryProblem* problem, EntryProblem::Field field, std::string why) {
    if (problem) *problem = {field, std::move(why)};
    return std::nullopt;
}

// Only spaces are trimmed, not tabs; an all-space text becomes "".
std::string trimmed(std::string text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

bool isSubjectNameChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isValidSubjectName(const std::string& name) {
    if (name.empty() || name.size() > kMaxBaseName) return false;
    for (unsigned char c : name)
        if (!isSubjectNameChar(c)) return false;
    return true;
}

// A title with a comma is quoted so that its comma is not read as the separator: name X and title
// "A,B" give X,"A,B" followed by CRLF.
std::string subjectEntryLine(const std::string& name, const std::string& title) {
    bool quote = title.find(',') != std::string::npos;
    return name + "," + (quote ? "\"" + title + "\"" : title) + "\r\n";
}

std::optional<std::string> withSubjectAdded(std::string_view content, const std::string& name, std::string title,
                                            EntryProblem* problem) {
    using Field = EntryProblem::Field;
    std::string broken;
    // The list as it stands is parsed first; any text in `broken` refuses the addition outright.
    SubjectList list = readSubjectListPrefix(content, &broken);
    if (!broken.empty()) {
        return refuse(problem, Field::None, "files.lst cannot take a new subject until it is mended: " + broken);
    }
    if (list.subjectCount >= kMaxSubjects) {
        return refuse(problem, Field::None, "The subject list is full: it holds 45 subjects.");
    }
    if (!isValidSubjectName(name)) {
        return refuse(problem, Field::Name, "A file name has 1 to 8 letters, digits, _ or -.");
    }
    // Entries are indexed from 1, and names are compared without regard to letter case, so "linux"
    // matches a listed "LINUX".
    for (int k = 1; k <= list.subjectCount; ++k) {
        if (strcasecmp(list.subjectFile[k].c_str(), name.c_str()) == 0) {
            return refuse(problem, Field::Name, name + " is in the subject list already.");
        }
    }
    // Trimming comes before the empty check, so a title of blanks alone is refused.
    title = trimmed(std::move(title));
    if (title.empty()) {
        return refuse(problem, Field::Title, "The subject needs a title.");
    }
    // A quoted item ends at the next quote, and an unquoted one that starts
    // with a quote is read as quoted: no form of entry holds one safely.
    if (title.find('"') != std::string::npos) {
        return refuse(problem, Field::Title, "A title cannot hold a double quote.");
    }

    // Whatever follows an end-of-file mark is never read, so the entry goes
    // before the mark, and the mark and what follows it stay as they were.
    size_t mark = std::min(content.find('\x1a'), content.size());
    // With no end-of-file mark, find returns npos and min turns it into the full length, so the
    // whole content is kept and nothing follows the new entry.
    std::string out(content.substr(0, mark));
    // A last line without a line end would otherwise run into the new entry.
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    out += subjectEntryLine(name, title);
    out += content.substr(mark);

    std::string check;
    // The result is parsed again and kept only if it holds exactly one more subject, the last one
    // carrying the given name and the trimmed title.
    SubjectList after = readSubjectListPrefix(out, &check);
    int n = after.subjectCount;
    if (!check.empty() || n != list.subjectCount + 1 || after.subjectFile[n] != name || after.subjectTitle[n] != title) {
        return refuse(problem, Field::None, "files.lst would not read back with the new subject; it is left as it was.");
    }
    return out;
}

std::optional<std::string> subjectListWith(const std::optional<std::string>& list, const std::string& name,
                                           const std::string& title, bool* added, std::string* problem) {
    *added = false;
    // A missing list is treated as empty content.
    std::string content = list.value_or("");
    // A subject already listed, in any letter case, returns the content unchanged, with `added`
    // false and no problem set.
    for (const ListedSubject& s : readAllSubjects(content, nullptr))
        if (strcasecmp(s.name.c_str(), name.c_str()) == 0) return content;
    EntryProblem refused;
    auto with = withSubjectAdded(content, name, title, &refused);
    // Only the reason's text is passed on; the field it concerns is dropped.
    if (!with) *problem = refused.text;
    *added = with.has_value();
    return with;
}
