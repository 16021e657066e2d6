// Choosing a format, and what the importers share.
#include "bank/formats.h"

#include <strings.h>

std::optional<BankFormat> formatNamed(std::string_view name) {
    if (name == "aiken") return BankFormat::Aiken;
    if (name == "gift") return BankFormat::Gift;
    if (name == "csv") return BankFormat::Csv;
    return std::nullopt;
}

const char* formatName(BankFormat format) {
    switch (format) {
        case BankFormat::Gift: return "gift";
        case BankFormat::Csv: return "csv";
        default: return "aiken";
    }
}

BankFormat formatOfFile(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return BankFormat::Aiken;
    std::string ext(path.substr(dot + 1));
    if (strcasecmp(ext.c_str(), "gift") == 0) return BankFormat::Gift;
    if (strcasecmp(ext.c_str(), "csv") == 0) return BankFormat::Csv;
    return BankFormat::Aiken;
}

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

void addQuestion(ImportResult& result, const SourceQuestion& source) {
    HeldQuestion h = holdQuestion(source);
    if (h.held) result.questions.push_back({source.line, std::move(*h.held)});
    else result.skipped.push_back({source.line, h.reason});
}

ImportResult importQuestions(BankFormat format, std::string_view text) {
    switch (format) {
        case BankFormat::Gift: return importGift(text);
        case BankFormat::Csv: return importCsv(text);
        default: return importAiken(text);
    }
}

std::string exportPreamble(BankFormat format) {
    // The header row names the columns for a spreadsheet; the importer
    // knows it by its last field, which is no answer letter.
    return format == BankFormat::Csv ? "question,A,B,C,D,E,answer\r\n" : "";
}

std::string exportQuestion(BankFormat format, const BankQuestion& bank) {
    switch (format) {
        case BankFormat::Gift: return exportGiftQuestion(bank);
        case BankFormat::Csv: return exportCsvQuestion(bank);
        default: return exportAikenQuestion(bank);
    }
}
