// CSV as spreadsheets write it (RFC 4180): one question to a row, seven
// fields: the question, choices A to E (empty ones at the end for fewer
// choices) and the letter of the right one. Fields in double quotes may
// hold commas, doubled quotes and line ends; a line end inside the
// question breaks the stored question there. A first row whose last field
// is a word rather than one letter is a header and is passed over.
#include <cctype>

#include "bank/formats/formats.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace {

constexpr size_t kFields = 7;

struct Row {
    int line = 0;
    std::vector<std::string> fields;
    std::string error;
};

class CsvSplitter {
public:
    explicit CsvSplitter(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    }

    std::vector<Row> rows() {
        std::vector<Row> rows;
        while (pos_ < text_.size()) {
            Row row = next();
            bool blank = row.error.empty() && row.fields.size() == 1 && trimBlanks(row.fields[0]).empty();
            if (!blank) rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    Row next() {
        Row row;
        row.line = line_;
        for (;;) {
            std::string field;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!quoted(field)) {
                    row.error = "a quoted field is never closed";
                    return row;
                }
                if (pos_ < text_.size() && text_[pos_] != ',' && !atLineEnd()) {
                    row.error = "text after the closing quote of a field";
                    skipLine();
                    return row;
                }
            } else {
                while (pos_ < text_.size() && text_[pos_] != ',' && !atLineEnd()) field += text_[pos_++];
            }
            row.fields.push_back(std::move(field));
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            endLine();
            return row;
        }
    }

    bool quoted(std::string& field) {
        ++pos_;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                return true;
            }
            if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') continue;
            if (c == '\n') ++line_;
            field += c;
        }
        return false;
    }

    bool atLineEnd() const {
        return text_[pos_] == '\n' || (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
    }

    void endLine() {
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') {
            ++pos_;
            ++line_;
        }
    }

    void skipLine() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        endLine();
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

std::optional<int> answerLetter(const std::string& field) {
    std::string t = trimBlanks(field);
    if (t.size() != 1) return std::nullopt;
    int c = upperCased(t[0]);
    if (c < 'A' || c > 'E') return std::nullopt;
    return c - 'A' + 1;
}

std::vector<std::string> linesOf(const std::string& field) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = field.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(field.substr(start, end - start));
    lines.push_back(field.substr(start));
    return lines;
}

}  // namespace

std::string csvQuoted(const std::string& field) {
    // Leading or trailing blanks are quoted too: a spreadsheet keeps them then.
    bool quote = field.find_first_of(",\"\r\n") != std::string::npos ||
                 (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

ImportResult importCsv(std::string_view text) {
    ImportResult result;
    auto rows = CsvSplitter(text).rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (!row.error.empty()) {
            result.skipped.push_back({row.line, row.error});
            continue;
        }
        if (r == 0 && row.fields.size() == kFields && trimBlanks(row.fields.back()).size() > 1) continue;
        if (row.fields.size() != kFields) {
            result.skipped.push_back({row.line, "expected 7 fields (question, choices A to E, answer), found " +
                                                     std::to_string(row.fields.size())});
            continue;
        }
        auto right = answerLetter(row.fields.back());
        if (!right) {
            result.skipped.push_back({row.line, "the answer must be a letter from A to E"});
            continue;
        }
        SourceQuestion source;
        source.line = row.line;
        source.text = linesOf(row.fields[0]);
        source.choices.assign(row.fields.begin() + 1, row.fields.begin() + 6);
        while (!source.choices.empty() && trimBlanks(source.choices.back()).empty()) source.choices.pop_back();
        if (*right > static_cast<int>(source.choices.size()) && source.choices.size() >= 2) {
            result.skipped.push_back({row.line, std::string("answer ") + static_cast<char>('A' + *right - 1) + " names no choice"});
            continue;
        }
        source.right = {*right};
        addQuestion(result, source);
    }
    return result;
}

std::string exportCsvQuestion(const BankQuestion& bank) {
    std::string question;
    for (const std::string& line : sourceLinesOf(bank.question)) {
        if (!question.empty()) question += '\n';
        question += cp437TextToUtf8(line);
    }
    std::string out = csvQuoted(question);
    auto choices = sourceChoicesOf(bank.answer);
    for (size_t k = 0; k < 5; ++k) out += "," + (k < choices.size() ? csvQuoted(cp437TextToUtf8(choices[k])) : "");
    int right = bank.answer.correctChoice;
    out += ",";
    if (right >= 1 && right <= 5) out += static_cast<char>('A' + right - 1);
    return out + "\r\n";
}
