// Items of the subject list. A bare line feed also ends an unquoted item:
// lists written on this platform end their lines with LF alone, and the
// old rule of dropping it would glue every title to the next name.
#include "files/subject_list.h"

namespace {

// A CR always ends a line; an LF ends one only when no CR stands right before it, so CR LF counts
// as one line end and a lone LF as another.
bool atLineEnd(std::string_view text, size_t pos) {
    return text[pos] == '\r' || (text[pos] == '\n' && (pos == 0 || text[pos - 1] != '\r'));
}

// Called only where atLineEnd holds; moves past CR LF as one, or past a lone CR or a lone LF.
void skipLineEnd(std::string_view text, size_t& pos) {
    if (text[pos] == '\r') {
        ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    } else {
        ++pos;
    }
}

}  // namespace

std::string readSubjectItem(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // Only blanks left means a name has no title: "ABC,Tools\r\nDEF" reads DEF, then throws here
    // when its title is read.
    if (pos >= text.size()) throw SubjectListError("files.lst ends inside an entry (a name without a title)");

    std::string item;
    if (text[pos] == '"') {
        // There is no doubled-quote escape: the next quote closes the item, so a title may hold
        // commas but never a quote.
        auto close = text.find('"', pos + 1);
        // An unclosed quote takes everything to the end of the text, line ends included, as the
        // last item.
        if (close == std::string_view::npos) {
            item = std::string(text.substr(pos + 1));
            pos = text.size();
            return item;
        }
        item = std::string(text.substr(pos + 1, close - pos - 1));
        pos = close + 1;
        while (pos < text.size() && text[pos] == ' ') ++pos;
        // After the closing quote and any blanks, one comma or one line end is taken; any other
        // character stays at pos and starts the next item.
        if (pos < text.size()) {
            if (text[pos] == ',') ++pos;
            else if (atLineEnd(text, pos)) skipLineEnd(text, pos);
        }
        return item;
    }

    while (pos < text.size() && text[pos] != ',' && !atLineEnd(text, pos)) {
        char c = text[pos++];
        // A line feed reached here (one right after a CR) and NUL bytes are left out of the item.
        if (c != '\n' && c != '\0') item += c;
    }
    if (pos < text.size()) {
        if (text[pos] == ',') ++pos;
        else skipLineEnd(text, pos);
    }
    while (!item.empty() && item.back() == ' ') item.pop_back();
    return item;
}

SubjectList readSubjectListPrefix(std::string_view content, std::string* problem) {
    auto mark = content.find('\x1a');
    std::string_view text = content.substr(0, mark);
    SubjectList list;
    if (problem) problem->clear();
    size_t pos = 0;
    int count = 0;
    // The list has room for 45 subjects; whatever follows the 45th entry
    // is not read at all.
    while (pos < text.size() && count < kMaxSubjects) {
        ++count;
        std::string name, title;
        try {
            name = readSubjectItem(text, pos);
            title = readSubjectItem(text, pos);
        } catch (const SubjectListError& e) {
            if (problem) *problem = e.what();
            break;
        }
        // Slots count from 1, and subjectCount moves only after both items were read, so a broken
        // entry adds nothing.
        list.subjectFile[count] = std::move(name);
        list.subjectTitle[count] = std::move(title);
        list.subjectCount = count;
    }
    return list;
}

SubjectList parseSubjectList(std::string_view content) {
    std::string problem;
    SubjectList list = readSubjectListPrefix(content, &problem);
    if (!problem.empty()) throw SubjectListError(problem);
    return list;
}

std::vector<ListedSubject> readAllSubjects(std::string_view list, std::string* error) {
    // The same reading as readSubjectListPrefix without its kMaxSubjects cap; `error` is written
    // only when reading stops early.
    std::string_view text = list.substr(0, list.find('\x1a'));
    std::vector<ListedSubject> subjects;
    size_t pos = 0;
    try {
        while (pos < text.size()) {
            ListedSubject s;
            s.name = readSubjectItem(text, pos);
            s.title = readSubjectItem(text, pos);
            subjects.push_back(std::move(s));
        }
    } catch (const SubjectListError& e) {
        if (error) *error = e.what();
    }
    return subjects;
}
