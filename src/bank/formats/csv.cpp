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
#include "platform/folded_words.h"

namespace {

constexpr size_t kMaxFields = 7;
constexpr size_t kMinFields = 4;
constexpr size_t kMaxChoices = 5;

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

// A column's name as it is matched: the words without case, accents or
// punctuation, run together ("Opción A" is "opciona", "option_1" "option1").
std::string columnKey(const std::string& name) {
    std::string key;
    for (const std::string& word : foldedWords(name)) key += word;
    return key;
}

// The names of the columns in the languages of the supported code pages.
const char* const kQuestionWords[] = {
    "question", "questiontext", "questao", "pergunta", "enunciado", "pregunta", "enonce", "intitule", "frage",
    "fragetext", "domanda", "vraag", "pytanie", "otazka", "вопрос", "текствопроса", "ερωτηση", "soru",
    "sporsmal", "sporgsmal", "fraga", "kysymys",
};
// Followed by 1 to 5 or A to E, a choice.
const char* const kChoiceWords[] = {
    "choice", "option", "alternative", "alternativa", "opcion", "opcao", "proposition", "choix", "auswahl",
    "moglichkeit", "opzione", "scelta", "opcja", "wariant", "moznost", "вариант", "επιλογη", "secenek", "optie",
    "keuze", "valg", "alternativ", "vaihtoehto",
};
// Alone the right answer; followed by a number or letter, a choice (or,
// beside choices named A to E, a right letter, as Moodle's plugin writes).
const char* const kAnswerWords[] = {
    "answer", "respuesta", "resposta", "reponse", "antwort", "risposta", "antwoord", "odpowiedz", "odpoved",
    "ответ", "απαντηση", "cevap", "svar", "vastaus",
};
// Only the right answer.
const char* const kKeyWords[] = {
    "correct", "key", "correctanswer", "rightanswer", "correctoption", "correctoptions", "correctoptionid",
    "correctoptionids", "correctchoice", "answerkey", "solution", "respuestacorrecta", "correcta", "correcto",
    "respostacorreta", "respostacerta", "correta", "gabarito", "bonnereponse", "reponsecorrecte", "richtigeantwort",
    "losung", "korrekt", "richtig", "rispostacorretta", "corretta", "soluzione", "juisteantwoord", "goedantwoord",
    "poprawnaodpowiedz", "prawidlowaodpowiedz", "poprawna", "spravnaodpoved", "spravne", "правильныйответ",
    "верныйответ", "правильный", "σωστηαπαντηση", "σωστη", "dogrucevap", "dogru", "riktigtsvar", "rattsvar",
    "korrektsvar", "rigtigtsvar", "riktigsvar", "oikeavastaus",
};

template <size_t N>
bool isOneOf(const std::string& key, const char* const (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return key == w; });
}

// The choice a suffix names: 1 to 5, a to e, а to д, α to ε; 0 for none,
// 6 to 9 for a column past the fifth (an empty sixth option is common).
int suffixNumber(std::string_view suffix) {
    if (suffix.size() == 1 && suffix[0] >= '1' && suffix[0] <= '9') return suffix[0] - '0';
    if (suffix.size() == 1 && suffix[0] >= 'a' && suffix[0] <= 'e') return suffix[0] - 'a' + 1;
    static const char* const kOthers[] = {"а", "б", "в", "г", "д", "α", "β", "γ", "δ", "ε"};
    for (int k = 0; k < 10; ++k)
        if (suffix == kOthers[k]) return k % 5 + 1;
    return 0;
}

// Where a word of `words` followed by a choice's number or letter names
// a choice: that number, else 0.
template <size_t N>
int numberedAfter(const std::string& key, const char* const (&words)[N]) {
    for (const char* w : words) {
        std::string_view word(w);
        if (key.size() > word.size() && key.compare(0, word.size(), word) == 0)
            if (int n = suffixNumber(std::string_view(key).substr(word.size()))) return n;
    }
    return 0;
}

bool isHeaderWord(const std::string& name) {
    std::string key = columnKey(name);
    return isOneOf(key, kQuestionWords) || isOneOf(key, kAnswerWords) || isOneOf(key, kKeyWords) ||
           numberedAfter(key, kChoiceWords) > 0 || numberedAfter(key, kAnswerWords) > 0;
}

// Where each part of a question stands in a row.
struct Columns {
    int question = -1;
    std::vector<int> choices;   // in choice order
    std::vector<int> answers;   // each names a right choice when it is filled
    std::vector<std::string> notUnderstood;   // the header's other column names
};

// The columns a header row names, and those it does not; nullopt unless
// it names a question, two or more choices and the answer.
Columns readHeader(const std::vector<std::string>& fields, bool* complete) {
    Columns c;
    std::array<int, 9> lettered, numbered, answerNumbered;
    lettered.fill(-1);
    numbered.fill(-1);
    answerNumbered.fill(-1);
    for (size_t k = 0; k < fields.size(); ++k) {
        std::string key = columnKey(fields[k]);
        int at = static_cast<int>(k);
        int n = 0;
        if (isOneOf(key, kQuestionWords)) c.question = at;
        else if (isOneOf(key, kAnswerWords) || isOneOf(key, kKeyWords)) c.answers = {at};
        else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'e') lettered[static_cast<size_t>(key[0] - 'a')] = at;
        else if ((n = numberedAfter(key, kChoiceWords)) > 0) numbered[static_cast<size_t>(n - 1)] = at;
        else if ((n = numberedAfter(key, kAnswerWords)) > 0) answerNumbered[static_cast<size_t>(n - 1)] = at;
        else if (!trimBlanks(fields[k]).empty()) c.notUnderstood.push_back(trimBlanks(fields[k]));
    }
    // Beside choices named A to E and no answer column, "Answer 1" and
    // "Answer 2" hold the right letters (Moodle's CSV plugin writes so);
    // elsewhere they are the choices.
    bool lettersChoose = std::count_if(lettered.begin(), lettered.end(), [](int at) { return at >= 0; }) >= 2;
    bool answersAreKeys = lettersChoose && c.answers.empty();
    for (size_t k = 0; k < answerNumbered.size(); ++k) {
        if (answerNumbered[k] >= 0 && answersAreKeys) c.answers.push_back(answerNumbered[k]);
        else if (answerNumbered[k] >= 0) numbered[k] = answerNumbered[k];
    }
    for (size_t k = 0; k < lettered.size(); ++k)
        if (int at = lettered[k] >= 0 ? lettered[k] : numbered[k]; at >= 0) c.choices.push_back(at);
    *complete = c.question >= 0 && !c.answers.empty() && c.choices.size() >= 2;
    return c;
}

std::optional<Columns> headerColumns(const std::vector<std::string>& fields) {
    bool complete = false;
    Columns c = readHeader(fields, &complete);
    if (!complete) return std::nullopt;
    return c;
}

// Where the answer stands in a row without a header: last, as it mostly
// does, or before columns of the teacher's own (a category, a source). A
// field is an answer there when it names a choice before it; a letter is
// taken over a number (choices are often numbers), a later over an earlier.
std::optional<int> answerColumn(const std::vector<std::string>& fields) {
    std::optional<int> best;
    bool bestIsLetter = false;
    for (size_t at = 3; at < fields.size() && at <= kMaxChoices + 1; ++at) {
        auto right = answerNumber(fields[at]);
        if (!right || *right > static_cast<int>(at) - 1) continue;
        bool letter = std::isalpha(static_cast<unsigned char>(trimBlanks(fields[at])[0])) != 0;
        if (at + 1 == fields.size()) return static_cast<int>(at);
        if (!best || letter || !bestIsLetter) {
            best = static_cast<int>(at);
            bestIsLetter = letter;
        }
    }
    return best;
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
std::vector<std::string> questionLines(const std::string& field) { return linesOf(field); }

bool indentedAfterFirst(const std::vector<std::string>& lines) {
    for (size_t k = 1; k < lines.size(); ++k)
        if (isIndented(lines[k])) return true;
    return false;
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

namespace {

// The right choices an answer field names: letters or numbers, several
// apart by commas or bars, or the text of one of the choices.
std::optional<std::vector<int>> rightsNamed(const std::string& given, const std::vector<std::string>& choices) {
    if (auto right = answerNumber(given)) return std::vector<int>{*right};
    std::vector<int> rights;
    size_t start = 0;
    for (size_t end; start <= given.size(); start = end + 1) {
        end = given.find_first_of(",|;", start);
        if (end == std::string::npos) end = given.size();
        auto right = answerNumber(given.substr(start, end - start));
        if (!right) break;
        rights.push_back(*right);
        if (end == given.size()) return rights;
    }
    std::string wanted = foldedText(given);
    std::vector<int> same;
    for (size_t k = 0; k < choices.size(); ++k)
        if (!wanted.empty() && foldedText(choices[k]) == wanted) same.push_back(static_cast<int>(k + 1));
    if (same.size() == 1) return same;
    return std::nullopt;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

}  // namespace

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
            if (header) continue;
            // A first row is a header only when it reads as one: no answer
            // where a question's row has it, and words a header uses. Any
            // other first row is a question, counted like every row, and
            // one that also holds header words is said to be.
            bool headerWords = std::any_of(row.fields.begin(), row.fields.end(), isHeaderWord);
            if (!answerColumn(row.fields) && headerWords) {
                bool complete = false;
                Columns named = readHeader(row.fields, &complete);
                if (!named.notUnderstood.empty())
                    result.warnings.push_back(
                        {row.line, "read as a header; columns not understood: " + quotedList(named.notUnderstood)});
                continue;
            }
            if (headerWords)
                addOnce(result.notes, "line " + std::to_string(row.line) +
                                          " was imported as a question: it has an answer where a header has a "
                                          "column name");
        }
        Columns c;
        if (header) {
            c = *header;
            for (const std::string& name : header->notUnderstood) addOnce(result.passedOver, "\"" + name + "\"");
        } else if (auto at = answerColumn(row.fields)) {
            c.question = 0;
            for (int k = 1; k < *at; ++k) c.choices.push_back(k);
            c.answers = {*at};
            for (size_t k = static_cast<size_t>(*at) + 1; k < row.fields.size(); ++k)
                if (!trimBlanks(row.fields[k]).empty()) addOnce(result.passedOver, std::to_string(k + 1) + " (after the answer)");
        } else if (row.fields.size() < kMinFields || row.fields.size() > kMaxFields) {
            result.skipped.push_back({row.line, "expected 4 to 7 fields (the question, 2 to 5 choices, the answer), found " +
                                                     std::to_string(row.fields.size())});
            continue;
        } else {
            result.skipped.push_back({row.line, "the answer must be a letter from A to E or a number from 1 to 5, not \"" +
                                                     trimBlanks(folded(row.fields.back())).substr(0, 20) + "\""});
            continue;
        }
        auto field = [&](int at) { return at < static_cast<int>(row.fields.size()) ? row.fields[static_cast<size_t>(at)] : std::string(); };
        SourceQuestion source;
        source.line = row.line;
        source.text = questionLines(field(c.question));
        source.preformatted = indentedAfterFirst(source.text);
        for (int at : c.choices) source.choices.push_back(folded(field(at)));
        while (!source.choices.empty() && trimBlanks(source.choices.back()).empty()) source.choices.pop_back();
        std::vector<int> rights;
        std::optional<std::string> wrong;
        for (size_t k = 0; k < c.answers.size() && !wrong; ++k) {
            std::string given = trimBlanks(folded(field(c.answers[k])));
            // A second answer column left empty names nothing.
            if (given.empty() && k > 0) continue;
            if (auto named = rightsNamed(given, source.choices)) rights.insert(rights.end(), named->begin(), named->end());
            else wrong = given.substr(0, 20);
        }
        if (wrong) {
            result.skipped.push_back({row.line, "the answer must be a letter from A to E, a number from 1 to 5 or the "
                                                "text of a choice, not \"" + *wrong + "\""});
            continue;
        }
        int right = rights.front();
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
