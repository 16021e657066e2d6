// Choosing a format, and what the importers share.
#include "bank/formats/formats.h"

#include <strings.h>

#include <algorithm>


std::string moodleXmlPreamble(std::string_view title);

namespace {

struct FormatRow {
    BankFormat format;
    const char* name;
    const char* extension;   // the one that settles it
    ImportResult (*import)(std::string_view, const ImportSettings&);
    std::string (*exportOne)(const BankQuestion&);
};

// Order matters: rowOf falls back to the first row, so a BankFormat value missing from this table
// is handled as Aiken.
const FormatRow kFormats[] = {
    {BankFormat::Aiken, "aiken", "aiken", importAiken, exportAikenQuestion},
    {BankFormat::Gift, "gift", "gift", importGift, exportGiftQuestion},
    {BankFormat::Csv, "csv", "csv", importCsv, exportCsvQuestion},
    {BankFormat::MoodleXml, "moodlexml", "xml", importMoodleXml, exportMoodleXmlQuestion},
};

// A linear search over the four rows; importQuestions, exportQuestion and formatName all depend on
// it.
const FormatRow& rowOf(BankFormat format) {
    for (const FormatRow& row : kFormats)
        if (row.format == format) return row;
    return kFormats[0];
}

// Skips a UTF-8 byte-order mark and then any spaces, tabs and line ends; all-blank text gives an
// empty view, which no prefix test matches.
std::string_view firstNonBlank(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t at = text.find_first_not_of(" \t\r\n");
    return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

// Case-insensitive prefix test after leading spaces and tabs; the length check keeps strncasecmp
// inside the line, so "  answer: B" matches "ANSWER:" but "ANS" does not.
bool startsLineWith(std::string_view line, std::string_view word) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line.size() - at < word.size()) return false;
    return strncasecmp(line.data() + at, word.data(), word.size()) == 0;
}

}  // namespace

// A name must equal a format name whole, in any case: "GIFT" gives Gift, while "gif" fails the
// length test even though strncasecmp matched its three bytes.
std::optional<BankFormat> formatNamed(std::string_view name) {
    for (const FormatRow& row : kFormats)
        if (strncasecmp(name.data(), row.name, name.size()) == 0 && std::string_view(row.name).size() == name.size())
            return row.format;
    // "xml" is taken as a second name for Moodle XML, matching its file extension.
    if (strncasecmp(name.data(), "xml", name.size()) == 0 && name.size() == 3) return BankFormat::MoodleXml;
    return std::nullopt;
}

const char* formatName(BankFormat format) { return rowOf(format).name; }

std::optional<BankFormat> formatOfFile(std::string_view path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so "v1.2/bank" settles nothing; "name."
    // leaves an empty extension that matches no row.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    std::string ext(path.substr(dot + 1));
    for (const FormatRow& row : kFormats)
        if (strcasecmp(ext.c_str(), row.extension) == 0) return row.format;
    return std::nullopt;
}

BankFormat sniffFormat(std::string_view text) {
    std::string_view start = firstNonBlank(text);
    // Moodle XML is decided from the opening text alone, before any line is scanned.
    if (start.substr(0, 5) == "<?xml" || start.substr(0, 5) == "<quiz") return BankFormat::MoodleXml;
    // The first few hundred lines say enough; a huge file is not read twice.
    size_t braces = 0, titles = 0, answers = 0, lines = 0;
    size_t separated[3] = {0, 0, 0};
    std::string_view rest = text;
    while (!rest.empty() && lines < 500) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Notepad ends its lines in CR LF: an answers block opened at the end
        // of a line is GIFT whatever ends that line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lines;
        if (startsLineWith(line, "ANSWER:")) ++answers;
        // A title line needs a second "::" after the first, so "::x" alone does not count.
        if (startsLineWith(line, "::") && line.find("::", line.find("::") + 2) != std::string_view::npos) ++titles;
        size_t open = line.find('{');
        if (open != std::string_view::npos) {
            std::string_view after = line.substr(open + 1);
            size_t first = after.find_first_not_of(" \t");
            // A brace counts only when what follows it looks like an answers block: nothing, "=",
            // "~", "}", or a true/false word.
            if (first == std::string_view::npos || after[first] == '=' || after[first] == '~' || after[first] == '}' ||
                startsLineWith(after, "T}") || startsLineWith(after, "F}") || startsLineWith(after, "TRUE") ||
                startsLineWith(after, "FALSE"))
                ++braces;
        }
        const char seps[] = {',', ';', '\t'};
        // A line counts once for each separator it holds three or more times, so one line can add
        // to several counters.
        for (int k = 0; k < 3; ++k)
            if (std::count(line.begin(), line.end(), seps[k]) >= 3) ++separated[k];
    }
    // Precedence: any ANSWER line means Aiken even with braces present; CSV needs separated counts
    // at least half the scanned lines, e.g. 5 of 10 gives 5*2 >= 10.
    if (answers > 0) return BankFormat::Aiken;
    if (braces > 0 || titles > 0) return BankFormat::Gift;
    if (lines > 0 && (separated[0] + separated[1] + separated[2]) * 2 >= lines) return BankFormat::Csv;
    return BankFormat::Aiken;
}

// An empty text, or one that is only a byte-order mark, yields no lines at all.
LineReader::LineReader(std::string_view text) : rest_(text) {
    if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
    done_ = rest_.empty();
}

bool LineReader::next(std::string_view& line) {
    if (done_) return false;
    auto end = rest_.find('\n');
    line = rest_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    // A final line end ends the reading, so "a\nb\n" yields "a" and "b" with no empty third line.
    if (end == std::string_view::npos || end + 1 == rest_.size()) done_ = true;
    else rest_.remove_prefix(end + 1);
    return true;
}

// As with LineReader, a trailing line end adds no empty last line, since the loop stops on the
// empty remainder.
std::vector<std::string> splitLines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

void addOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

std::string reasonText(const Diagnostic& d) {
    if (d.nextLine == 0) return d.reason;
    return d.reason + " (the next starts at line " + std::to_string(d.nextLine) + ")";
}

// Reads result.room, so an importer must copy settings.room into the result first; a refused
// question adds one skipped entry per reason, all at its first line.
void addQuestion(ImportResult& result, const SourceQuestion& source, bool shuffle) {
    HeldQuestion h = holdQuestion(source);
    if (!h.held) {
        for (const std::string& reason : h.reasons) result.skipped.push_back({source.line, reason});
        return;
    }
    // Refusals are still reported when the subject is full; only held questions past the room are
    // counted instead of kept.
    if (result.questions.size() >= result.room) {
        ++result.overflow;
        return;
    }
    result.questions.push_back({source.line, std::move(*h.held), shuffle});
}

ImportResult importQuestions(BankFormat format, std::string_view text, const ImportSettings& settings) {
    return rowOf(format).import(text, settings);
}

std::string exportPreamble(BankFormat format, std::string_view title) {
    // The header row names the columns for a spreadsheet.
    if (format == BankFormat::Csv) return "question,A,B,C,D,E,answer\r\n";
    // Aiken and GIFT have no preamble, so they fall through to an empty string.
    if (format == BankFormat::MoodleXml) return moodleXmlPreamble(title);
    return "";
}

// Only Moodle XML wraps its questions; the other formats end with nothing.
std::string exportEnding(BankFormat format) { return format == BankFormat::MoodleXml ? "</quiz>\n" : ""; }

std::string exportQuestion(BankFormat format, const BankQuestion& bank) { return rowOf(format).exportOne(bank); }
