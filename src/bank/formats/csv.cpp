// CSV as spreadsheets write it (RFC 4180), in the dialects they write: the
// separator is a comma, a semicolon or a tab, whichever the first row uses
// most. One question to a row: without a header, the question, two to five
// choices and the right one last; a header row names the columns instead,
// in any order (question; A to E, choice/option/answer 1 to 5; answer,
// correct or key), and other columns are passed over. The right choice is a
// letter in either case or a number from 1. Fields in double quotes may
// hold separators, doubled quotes and line ends; a line end inside the
// question breaks the stored question there when the lines fit, and is one
// blank everywhere else.
#include <algorithm>
#include <array>
#include <cctype>

#include "bank/formats/formats.h"
#include "platform/code_page.h"

namespace {

constexpr size_t kMaxFields = 7;
constexpr size_t kMinFields = 4;

struct Row {
    int line = 0;
    std::vector<std::string> fields;
    std::string error;
};

class CsvSplitter {
public:
    CsvSplitter(std::string_view text, char separator) : text_(text), sep_(separator) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    }

    // One row at a time, so that a huge file is never held twice.
    bool next(Row& row) {
        while (pos_ < text_.size()) {
            row = nextRow();
            bool blank = row.error.empty() && row.fields.size() == 1 && trimBlanks(row.fields[0]).empty();
            if (!blank) return true;
        }
        return false;
    }

    size_t position() const { return pos_; }

private:
    Row nextRow() {
        Row row;
        row.line = line_;
        for (;;) {
            std::string field;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!quoted(field)) {
                    row.error = "a quoted field is never closed";
                    return row;
                }
                if (pos_ < text_.size() && text_[pos_] != sep_ && !atLineEnd()) {
                    row.error = "text after the closing quote of a field";
                    skipLine();
                    return row;
                }
            } else {
                while (pos_ < text_.size() && text_[pos_] != sep_ && !atLineEnd()) field += text_[pos_++];
            }
            row.fields.push_back(std::move(field));
            if (pos_ < text_.size() && text_[pos_] == sep_) {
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
    char sep_;
    size_t pos_ = 0;
    int line_ = 1;
};

// The separator the first row uses most, outside quotes.
char sniffSeparator(std::string_view text) {
    size_t counts[3] = {0, 0, 0};
    const char seps[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        for (int k = 0; k < 3; ++k)
            if (c == seps[k]) ++counts[k];
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best]) best = k;
    return seps[best];
}

// The right choice as a letter (either case) or a number from 1.
std::optional<int> answerNumber(const std::string& field) {
    std::string t = trimBlanks(field);
    if (t.size() != 1) return std::nullopt;
    int c = std::toupper(static_cast<unsigned char>(t[0]));
    if (c >= 'A' && c <= 'E') return c - 'A' + 1;
    if (c >= '1' && c <= '5') return c - '0';
    return std::nullopt;
}

std::string columnKey(const std::string& name) {
    std::string key;
    for (char c : trimBlanks(name))
        if (c != ' ' && c != '_' && c != '-' && c != '.' && c != '"')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Where each part of a question stands in a row.
struct Columns {
    int question = -1;
    std::vector<int> choices;   // in choice order
    std::vector<int> answers;   // each names a right choice when it is filled
};

// The columns a header row names, when it names a question, two or more
// choices and the answer.
std::optional<Columns> headerColumns(const std::vector<std::string>& fields) {
    Columns c;
    std::array<int, 5> lettered, numbered, answerNumbered;
    lettered.fill(-1);
    numbered.fill(-1);
    answerNumbered.fill(-1);
    for (size_t k = 0; k < fields.size(); ++k) {
        std::string key = columnKey(fields[k]);
        int at = static_cast<int>(k);
        if (key == "question" || key == "questiontext") c.question = at;
        else if (key == "answer" || key == "correct" || key == "key" || key == "correctanswer" || key == "rightanswer")
            c.answers = {at};
        else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'e') lettered[static_cast<size_t>(key[0] - 'a')] = at;
        else
            for (const char* word : {"choice", "option", "answer"})
                if (key.size() == std::string_view(word).size() + 1 && key.rfind(word, 0) == 0 && key.back() >= '1' &&
                    key.back() <= '5')
                    (word == std::string_view("answer") ? answerNumbered : numbered)[static_cast<size_t>(key.back() - '1')] = at;
    }
    // Beside choices named A to D and no answer column, "Answer 1" and
    // "Answer 2" hold the right letters (Moodle's CSV plugin writes so);
    // elsewhere they are the choices.
    bool lettersChoose = std::count_if(lettered.begin(), lettered.end(), [](int at) { return at >= 0; }) >= 2;
    bool answersAreKeys = lettersChoose && c.answers.empty();
    for (size_t k = 0; k < 5; ++k) {
        if (answerNumbered[k] >= 0 && answersAreKeys) c.answers.push_back(answerNumbered[k]);
        else if (answerNumbered[k] >= 0) numbered[k] = answerNumbered[k];
    }
    for (size_t k = 0; k < 5; ++k)
        if (int at = lettered[k] >= 0 ? lettered[k] : numbered[k]; at >= 0) c.choices.push_back(at);
    if (c.question < 0 || c.answers.empty() || c.choices.size() < 2) return std::nullopt;
    return c;
}

std::vector<std::string> linesOf(const std::string& field) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = field.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(field.substr(start, end - start));
    lines.push_back(field.substr(start));
    return lines;
}

std::string folded(const std::string& field) {
    std::string out = field;
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

// The question's lines: the author's breaks when they fit in the record,
// one paragraph to wrap when they do not.
std::vector<std::string> questionLines(const std::string& field) {
    auto lines = linesOf(field);
    if (lines.size() <= 3) return lines;
    return {folded(field)};
}

}  // namespace

CsvContext csvContext(std::string_view text) {
    CsvContext context;
    context.separator = sniffSeparator(text);
    CsvSplitter rows(text, context.separator);
    Row row;
    if (rows.next(row) && row.error.empty()) context.firstRow = row.fields;
    return context;
}

size_t csvCompleteRows(std::string_view text, char separator) {
    CsvSplitter rows(text, separator);
    size_t end = 0;
    Row row;
    while (rows.next(row)) {
        size_t at = rows.position();
        // A quote left open may close in the text still to come.
        if (row.error == "a quoted field is never closed") break;
        if (at > 0 && text[at - 1] == '\n') end = at;
    }
    return end;
}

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

ImportResult importCsv(std::string_view text, const ImportSettings& settings) {
    ImportResult result;
    result.room = settings.room;
    CsvSplitter rows(text, settings.csv ? settings.csv->separator : sniffSeparator(text));
    std::optional<Columns> header;
    if (settings.csv) header = headerColumns(settings.csv->firstRow);
    Row row;
    for (bool first = !settings.csv; rows.next(row); first = false) {
        if (!row.error.empty()) {
            result.skipped.push_back({row.line, row.error});
            continue;
        }
        if (first) {
            header = headerColumns(row.fields);
            // A first row that names its columns in words of its own is a
            // header too; its columns stand in the usual order.
            if (header) continue;
            if (row.fields.size() >= kMinFields && trimBlanks(row.fields.back()).size() > 1) continue;
        }
        Columns c;
        if (header) {
            c = *header;
        } else if (row.fields.size() < kMinFields || row.fields.size() > kMaxFields) {
            result.skipped.push_back({row.line, "expected 4 to 7 fields (the question, 2 to 5 choices, the answer), found " +
                                                     std::to_string(row.fields.size())});
            continue;
        } else {
            c.question = 0;
            for (size_t k = 1; k + 1 < row.fields.size(); ++k) c.choices.push_back(static_cast<int>(k));
            c.answers = {static_cast<int>(row.fields.size() - 1)};
        }
        auto field = [&](int at) { return at < static_cast<int>(row.fields.size()) ? row.fields[static_cast<size_t>(at)] : std::string(); };
        std::vector<int> rights;
        std::optional<std::string> wrong;
        for (size_t k = 0; k < c.answers.size() && !wrong; ++k) {
            std::string given = trimBlanks(folded(field(c.answers[k])));
            // A second answer column left empty names nothing.
            if (given.empty() && k > 0) continue;
            if (auto right = answerNumber(given)) rights.push_back(*right);
            else wrong = given.substr(0, 20);
        }
        if (wrong) {
            result.skipped.push_back({row.line, "the answer must be a letter from A to E or a number from 1 to 5, not \"" +
                                                     *wrong + "\""});
            continue;
        }
        int right = rights.front();
        SourceQuestion source;
        source.line = row.line;
        source.text = questionLines(field(c.question));
        for (int at : c.choices) source.choices.push_back(folded(field(at)));
        while (!source.choices.empty() && trimBlanks(source.choices.back()).empty()) source.choices.pop_back();
        if (right > static_cast<int>(source.choices.size()) && source.choices.size() >= 2) {
            result.skipped.push_back({row.line, std::string("answer ") + static_cast<char>('A' + right - 1) + " names no choice"});
            continue;
        }
        source.right = rights;
        addQuestion(result, source);
    }
    return result;
}

std::string exportCsvQuestion(const BankQuestion& bank) {
    std::string question;
    for (const std::string& line : sourceLinesOf(bank)) {
        if (!question.empty()) question += '\n';
        question += storedCodePage().decode(line);
    }
    std::string out = csvQuoted(question);
    auto choices = sourceChoicesOf(bank);
    for (size_t k = 0; k < 5; ++k) out += "," + (k < choices.size() ? csvQuoted(storedCodePage().decode(choices[k])) : "");
    int right = bank.answer.correctChoice;
    out += ",";
    if (right >= 1 && right <= 5) out += static_cast<char>('A' + right - 1);
    return out + "\r\n";
}
