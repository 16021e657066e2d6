// One line per fact, fields apart by tabs:
//   certprep paper test
//   id <id>, title <text>, printed <date>
//   item <n> <subject> <record> <first line>
//   version <sheet code>
#include "paper/paper_record.h"

#include <algorithm>

namespace {

constexpr std::string_view kFirstLine = "certprep paper test";

// Tabs and line ends would break the file's lines; control codes are
// shown by whoever shows the text, so only these go.
std::string oneLine(std::string_view text) {
    std::string out(text);
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

// Splits at tabs into at most `most` fields, and the last keeps any tabs left. With 5,
// "item\t1\tmath\t7\tWhat\tis" gives "item", "1", "math", "7" and "What\tis". There is always at
// least one field, so f[0] can be read.
std::vector<std::string_view> fieldsOf(std::string_view line, size_t most) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < most) {
        auto tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

std::optional<int> wholeNumber(std::string_view text) {
    // Six digits at most keep stoi within int. A sign, a blank or an empty field gives nullopt,
    // and "007" reads as 7.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoi(std::string(text));
}

}  // namespace

// Items are numbered by their place in the vector, from 1, and the decoder rejects any other
// numbering; each sheet code goes out through EncodeSheetCode as one version line.
std::string EncodePaperRecord(const PaperRecord& r) {
    std::string text = std::string(kFirstLine) + "\n";
    text += "id\t" + oneLine(r.testId) + "\n";
    text += "title\t" + oneLine(r.title) + "\n";
    text += "printed\t" + oneLine(r.printed) + "\n";
    for (size_t k = 0; k < r.items.size(); ++k) {
        const PaperItem& i = r.items[k];
        text += "item\t" + std::to_string(k + 1) + "\t" + oneLine(i.subject) + "\t" + std::to_string(i.record) + "\t" +
                oneLine(i.firstLine) + "\n";
    }
    for (const SheetCode& code : r.versions) text += "version\t" + EncodeSheetCode(code) + "\n";
    return text;
}

std::optional<PaperRecord> DecodePaperRecord(std::string_view text) {
    // Only the start of the text is compared. The first line then goes through the loop and
    // matches no key, so it is skipped.
    if (text.substr(0, kFirstLine.size()) != kFirstLine) return std::nullopt;
    PaperRecord r;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its '\n'. The whole rest is then taken, so the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        auto f = fieldsOf(line, 5);
        // The value is everything after the key and its tab, not f[1]. The offsets 3, 6, 8 and 8
        // are the lengths of "id\t", "title\t", "printed\t" and "version\t".
        if (f[0] == "id" && f.size() >= 2) r.testId = std::string(line.substr(3));
        else if (f[0] == "title" && f.size() >= 2) r.title = std::string(line.substr(6));
        else if (f[0] == "printed" && f.size() >= 2) r.printed = std::string(line.substr(8));
        else if (f[0] == "item" && f.size() == 5) {
            auto n = wholeNumber(f[1]), record = wholeNumber(f[3]);
            // Items come in order; one out of place would shift every later one.
            if (!n || !record || *n != static_cast<int>(r.items.size()) + 1) return std::nullopt;
            r.items.push_back({std::string(f[2]), *record, std::string(f[4])});
        } else if (f[0] == "version" && f.size() >= 2) {
            // A version line that does not decode is dropped, and the record is still returned.
            if (auto code = DecodeSheetCode(line.substr(8))) r.versions.push_back(*code);
        }
    }
    // A record without an id is rejected, whatever else it held.
    if (r.testId.empty()) return std::nullopt;
    return r;
}

namespace {

std::string pathFor(const std::string& testId, const char* extension) {
    // An id of 1 to 32 ASCII letters and digits gives a path. "Ab12" with ".txt" gives
    // "papers/Ab12.txt". Any other id gives "", which callers must check for.
    bool safe = !testId.empty() && testId.size() <= 32 &&
                std::all_of(testId.begin(), testId.end(), [](char c) {
                    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                });
    return safe ? std::string(kPaperRecordFolder) + "/" + testId + extension : "";
}

}  // namespace

std::string paperRecordPath(const std::string& testId) { return pathFor(testId, ".txt"); }
std::string paperLedgerPath(const std::string& testId) { return pathFor(testId, ".recorded"); }
