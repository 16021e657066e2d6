// Choosing a format, and what the importers share.
#include "bank/formats/formats.h"

#include <strings.h>

namespace {

// The header row of a CSV file names the columns for a spreadsheet; the
// importer knows it by its last field, which is no answer letter.
const FormatEntry kFormats[] = {
    {BankFormat::Aiken, "aiken", "txt", importAiken, exportAikenQuestion, ""},
    {BankFormat::Gift, "gift", "gift", importGift, exportGiftQuestion, ""},
    {BankFormat::Csv, "csv", "csv", importCsv, exportCsvQuestion, "question,A,B,C,D,E,answer\r\n"},
};

}  // namespace

const FormatEntry& formatEntry(BankFormat format) {
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format) return entry;
    return kFormats[0];
}

std::optional<BankFormat> formatNamed(std::string_view name) {
    for (const FormatEntry& entry : kFormats)
        if (name == entry.name) return entry.format;
    return std::nullopt;
}

const char* formatName(BankFormat format) { return formatEntry(format).name; }

// Aiken, the plainest of them, for any other name.
BankFormat formatOfFile(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return BankFormat::Aiken;
    std::string ext(path.substr(dot + 1));
    for (const FormatEntry& entry : kFormats)
        if (strcasecmp(ext.c_str(), entry.extension) == 0) return entry.format;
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

ImportResult importQuestions(BankFormat format, std::string_view text) { return formatEntry(format).read(text); }

std::string exportPreamble(BankFormat format) { return formatEntry(format).preamble; }

std::string exportQuestion(BankFormat format, const BankQuestion& bank) { return formatEntry(format).writeQuestion(bank); }
