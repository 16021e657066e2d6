// The roster is outside text: its cells go into CSV through the one cell
// writer and onto the terminal through the report escaping, never raw.
#include "bank/grading/roster.h"

#include <algorithm>
#include <map>

#include "files/csv_cells.h"

namespace {

// Rows of cells; a cell in double quotes keeps separators and line breaks.
std::vector<std::vector<std::string>> csvRows(std::string_view text, char separator) {
    // Cells are split on the separator outside quotes: `a,"b ""c""",d` gives a, b "c" and d.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false, any = false;
    auto endCell = [&] {
        row.push_back(cell);
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        // A row of only spaces and tabs is dropped, and so is a line of bare separators such as
        // ",,".
        bool blank = std::all_of(row.begin(), row.end(), [](const std::string& c) {
            return c.find_first_not_of(" \t") == std::string::npos;
        });
        if (!blank) rows.push_back(row);
        row.clear();
        any = false;
    };
    for (size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote; a single quote ends the
            // quoting.
            if (c == '"' && k + 1 < text.size() && text[k + 1] == '"') cell += '"', ++k;
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"' && cell.empty()) {
            // Only a quote that opens a cell quotes it; inside a bare cell
            // it is text, as spreadsheets read it.
            quoted = true;
            any = true;
        } else if (c == separator) {
            endCell();
            any = true;
        } else if (c == '\n') {
            endRow();
        } else if (c != '\r') {
            cell += c;
            any = true;
        }
    }
    // This flushes a last row that has no trailing newline: "a,b" still gives one row. Empty text
    // gives no rows.
    if (any || !cell.empty() || !row.empty()) endRow();
    return rows;
}

std::string trimmed(std::string text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// For example, "- 00450 -" gives "450", "000" gives "0", and "12 34" or "12-34" gives "" because a
// space or dash remains inside.
std::string studentNumberKey(std::string_view number) {
    size_t first = number.find_first_not_of(" -");
    if (first == std::string_view::npos) return "";
    number = number.substr(first, number.find_last_not_of(" -") - first + 1);
    if (number.find_first_not_of("0123456789") != std::string_view::npos) return "";
    size_t nonZero = number.find_first_not_of('0');
    return std::string(nonZero == std::string_view::npos ? number.substr(number.size() - 1) : number.substr(nonZero));
}

// A linear scan that normalises each entry's number on every call; with duplicate numbers the
// first entry wins.
const RosterEntry* Roster::find(std::string_view sheetNumber) const {
    std::string key = studentNumberKey(sheetNumber);
    if (key.empty()) return nullptr;
    for (const RosterEntry& e : entries)
        if (studentNumberKey(e.number) == key) return &e;
    return nullptr;
}

std::optional<Roster> readRoster(std::string_view text, std::string* problem) {
    // A UTF-8 byte order mark at the start is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string_view first = text.substr(0, text.find('\n'));
    char separator = ',';
    // The comparison is strict, so ties go to the earlier candidate: in "id;name,x" there is one
    // comma and one semicolon, and the comma wins.
    size_t most = std::count(first.begin(), first.end(), ',');
    for (char c : {';', '\t'}) {
        size_t n = std::count(first.begin(), first.end(), c);
        if (n > most) most = n, separator = c;
    }
    auto rows = csvRows(text, separator);
    Roster roster;
    size_t from = 0;
    // Every row holds at least one cell, because endRow always pushes the current cell, so
    // rows[0][0] exists.
    if (!rows.empty() && rows[0][0].find_first_of("0123456789") == std::string::npos) {
        for (size_t c = 2; c < rows[0].size(); ++c) roster.otherHeads.push_back(trimmed(rows[0][c]));
        from = 1;
    }
    for (size_t r = from; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // A row with a single cell gets an empty name. A row whose first cell gives no key is
        // skipped wherever it stands.
        RosterEntry e{trimmed(row[0]), row.size() > 1 ? trimmed(row[1]) : "", {}};
        if (studentNumberKey(e.number).empty()) continue;
        for (size_t c = 2; c < row.size(); ++c) e.others.push_back(trimmed(row[c]));
        roster.entries.push_back(std::move(e));
    }
    // `problem` is written only on this path and must then point to a string.
    if (roster.entries.empty()) {
        *problem = "holds no row with a student number and a name";
        return std::nullopt;
    }
    // The further columns are padded to the widest row. With one extra header and a row of three
    // extra cells, otherHeads gains two "" headings, and every entry ends with three others.
    size_t width = roster.otherHeads.size();
    for (const RosterEntry& e : roster.entries) width = std::max(width, e.others.size());
    roster.otherHeads.resize(width);
    for (RosterEntry& e : roster.entries) e.others.resize(width);
    return roster;
}

std::string gradebookCsv(const Roster& roster, const std::vector<std::string>& testHeads,
                         const std::vector<GradebookSheet>& sheets) {
    // Who, in order: the roster's students, then every number it lacks.
    std::vector<std::string> keys;
    std::map<std::string, std::vector<std::string>> cells;   // by number key: a cell per test
    for (const RosterEntry& e : roster.entries) {
        std::string key = studentNumberKey(e.number);
        // A number listed twice on the roster gets a single row, at its first place.
        if (cells.emplace(key, std::vector<std::string>(testHeads.size())).second) keys.push_back(key);
    }
    std::map<std::string, std::string> shownNumber;
    for (const GradebookSheet& s : sheets) {
        std::string key = studentNumberKey(s.student);
        // Sheets with no key or a test index outside testHeads are passed over.
        if (key.empty() || s.test < 0 || static_cast<size_t>(s.test) >= testHeads.size()) continue;
        if (cells.emplace(key, std::vector<std::string>(testHeads.size())).second) keys.push_back(key);
        shownNumber.emplace(key, s.student);
        // The first sheet's spelling of the number is kept for display, but a later sheet for the
        // same student and test replaces the earlier score.
        cells[key][static_cast<size_t>(s.test)] = std::to_string(s.right);
    }
    std::string csv = "ID number,Full name";
    for (const std::string& h : roster.otherHeads) csv += "," + csvText(h);
    for (const std::string& h : testHeads) csv += "," + csvText(h);
    csv += "\r\n";
    for (const std::string& key : keys) {
        const RosterEntry* e = roster.find(key);
        csv += csvText(e ? e->number : shownNumber[key]) + "," + csvText(e ? e->name : "");
        // Assumes each entry's others has otherHeads.size() cells, as readRoster leaves them.
        // Students not on the roster get empty cells here and an empty name.
        for (size_t c = 0; c < roster.otherHeads.size(); ++c) csv += "," + (e ? csvText(e->others[c]) : "");
        // The score cells are plain digits from to_string, or empty where no sheet was graded, so
        // they need no escaping.
        for (const std::string& cell : cells[key]) csv += "," + cell;
        csv += "\r\n";
    }
    return csv;
}
