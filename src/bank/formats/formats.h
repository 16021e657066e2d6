// The outside formats of a question bank: Aiken, GIFT (its multiple-choice
// questions) and CSV. Each format is one file with two pure functions: the
// file's text in, the held questions and one diagnostic per skipped
// question out; and one question in, its text out (one at a time, so that
// each can be checked to come back the same). One table chooses among them,
// so a new format is a new file and a new row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/formats/held_question.h"

enum class BankFormat { Aiken, Gift, Csv };

struct ImportedQuestion {
    int line = 0;
    BankQuestion bank;
};

struct Diagnostic {
    int line = 0;
    std::string reason;
};

struct ImportResult {
    std::vector<ImportedQuestion> questions;
    std::vector<Diagnostic> skipped;   // one per question left out
};

ImportResult importAiken(std::string_view text);
ImportResult importGift(std::string_view text);
ImportResult importCsv(std::string_view text);

// A row of the format table.
struct FormatEntry {
    BankFormat format;
    const char* name;        // as --format takes it
    const char* extension;   // the file name ending that chooses it, without the dot
    ImportResult (*read)(std::string_view text);
    std::string (*writeQuestion)(const BankQuestion& bank);
    const char* preamble;    // what a file of the format starts with before its first question
};
const FormatEntry& formatEntry(BankFormat format);

ImportResult importQuestions(BankFormat format, std::string_view text);

std::string exportAikenQuestion(const BankQuestion& bank);
std::string exportGiftQuestion(const BankQuestion& bank);
std::string exportCsvQuestion(const BankQuestion& bank);

// What a file of the format starts with before its first question.
std::string exportPreamble(BankFormat format);
// One question in the format, in UTF-8, ready to follow the preamble or
// another question.
std::string exportQuestion(BankFormat format, const BankQuestion& bank);

std::optional<BankFormat> formatNamed(std::string_view name);
const char* formatName(BankFormat format);
// The format a file name suggests: .gift and .csv, anything else Aiken.
BankFormat formatOfFile(std::string_view path);

// Helpers shared by the importers.
// The file's lines without their CR LF or LF, a leading byte-order mark removed.
std::vector<std::string> splitLines(std::string_view text);
// Turns a held or refused question into the result.
void addQuestion(ImportResult& result, const SourceQuestion& source);
// A CSV field, in double quotes when it needs them.
std::string csvQuoted(const std::string& field);
