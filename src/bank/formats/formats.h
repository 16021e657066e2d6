// The outside formats of a question bank: Aiken, GIFT (its multiple-choice
// and true/false questions), CSV and Moodle XML. Importers are pure: the
// file's text (UTF-8) in, the held questions and one diagnostic per reason
// a question was left out. Exporters write one question at a time, so that
// each can be checked to come back the same.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/formats/held_question.h"

enum class BankFormat { Aiken, Gift, Csv, MoodleXml };

struct ImportedQuestion {
    int line = 0;
    BankQuestion bank;
    bool shuffle = false;   // the file asks for its choices to be shuffled
};

struct Diagnostic {
    int line = 0;
    std::string reason;
    int nextLine = 0;   // a second line the reason points at, when it has one
};

// The reason as reported, with the second line it points at.
std::string reasonText(const Diagnostic& d);

// A Moodle XML category: its path, how many questions it holds and how
// many of them would come in.
struct CategoryCount {
    std::string path;
    int questions = 0;
    int importable = 0;
};

// What a piece of a CSV file after the first cannot see: the separator and
// the first row (a header or not) that the file started with.
struct CsvContext {
    char separator = ',';
    std::vector<std::string> firstRow;
};

struct ImportSettings {
    std::string category;   // Moodle XML: this category and those below it; all when empty
    // How many questions the subject can still take; those past it are
    // counted, not held, so that a huge file takes no more memory than a
    // full subject.
    size_t room = static_cast<size_t>(-1);
    std::optional<CsvContext> csv;   // for the pieces of a CSV file after the first
};

struct ImportResult {
    std::vector<ImportedQuestion> questions;
    std::vector<Diagnostic> skipped;    // one per reason a question was left out
    std::vector<Diagnostic> warnings;   // questions that came in with something lost
    std::vector<CategoryCount> categories;
    // A file that cannot be read at all (XML that is not well formed):
    // nothing of it may be written.
    std::optional<Diagnostic> unreadable;
    size_t overflow = 0;                // questions that would fit but find no room
    size_t room = static_cast<size_t>(-1);
    // Said once in the summary, not per question: columns of a table that
    // were passed over ("\"Category\"", "7 (after the answer)"), and notes
    // on how the file was read.
    std::vector<std::string> passedOver;
    std::vector<std::string> notes;
};

// Adds `item` unless it is there already.
void addOnce(std::vector<std::string>& list, const std::string& item);

ImportResult importAiken(std::string_view text, const ImportSettings& settings = {});
ImportResult importGift(std::string_view text, const ImportSettings& settings = {});
ImportResult importCsv(std::string_view text, const ImportSettings& settings = {});
ImportResult importMoodleXml(std::string_view text, const ImportSettings& settings = {});
// A file's UTF-8 text a piece at a time: each call appends the next piece
// to `text`; false when none is left.
using TextPieces = std::function<bool(std::string& text)>;
// The same, read as the pieces come, so that a file of any size takes the
// memory of a piece and one question's tree.
ImportResult importMoodleXmlPieces(const TextPieces& pieces, const ImportSettings& settings = {});
ImportResult importQuestions(BankFormat format, std::string_view text, const ImportSettings& settings = {});

std::string exportAikenQuestion(const BankQuestion& bank);
std::string exportGiftQuestion(const BankQuestion& bank);
std::string exportCsvQuestion(const BankQuestion& bank);
std::string exportMoodleXmlQuestion(const BankQuestion& bank);

// What a file of the format starts with before its first question, and
// what ends it. `title` names the subject (the Moodle XML category).
std::string exportPreamble(BankFormat format, std::string_view title = "");
std::string exportEnding(BankFormat format);
// One question in the format, in UTF-8, ready to follow the preamble or
// another question.
std::string exportQuestion(BankFormat format, const BankQuestion& bank);

std::optional<BankFormat> formatNamed(std::string_view name);
const char* formatName(BankFormat format);
// The format a file name settles (.gift, .csv, .xml, .aiken), if it does.
std::optional<BankFormat> formatOfFile(std::string_view path);
// The format a file's text looks like: Moodle XML, Aiken's ANSWER lines,
// GIFT's braces and titles, rows of a separated table; Aiken otherwise.
BankFormat sniffFormat(std::string_view text);

// Helpers shared by the importers.
// The file's lines without their CR LF or LF, a leading byte-order mark removed.
std::vector<std::string> splitLines(std::string_view text);
// The same lines one at a time, so that a huge file is never held twice.
class LineReader {
public:
    explicit LineReader(std::string_view text);
    // False at the end of the text.
    bool next(std::string_view& line);
    int number() const { return number_; }   // of the line last given, from 1

private:
    std::string_view rest_;
    bool done_ = false;
    int number_ = 0;
};
// Turns a held or refused question into the result.
void addQuestion(ImportResult& result, const SourceQuestion& source, bool shuffle = false);
// The separator and first row of a CSV text.
CsvContext csvContext(std::string_view text);
// Where the last whole row of a CSV text ends (after its line end); 0 when
// no row has ended yet.
size_t csvCompleteRows(std::string_view text, char separator);
// A CSV field, in double quotes when it needs them.
std::string csvQuoted(const std::string& field);
