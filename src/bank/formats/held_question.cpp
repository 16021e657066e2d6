// What fits in a question and answer record, and how text is made to fit.
#include "bank/formats/held_question.h"

#include "platform/cp437.h"

namespace {

constexpr size_t kMaxChoices = 5;
constexpr size_t kTextLines = 3;

// Characters that word processors put in place of plain ones. Code page
// 437 has none of them; their plain forms mean the same.
const struct {
    const char* utf8;
    const char* plain;
} kTypographic[] = {
    {"\u2018", "'"}, {"\u2019", "'"}, {"\u201A", "'"}, {"\u201B", "'"}, {"\u2032", "'"},
    {"\u201C", "\""}, {"\u201D", "\""}, {"\u201E", "\""}, {"\u201F", "\""}, {"\u2033", "\""},
    {"\u2010", "-"}, {"\u2011", "-"}, {"\u2012", "-"}, {"\u2013", "-"}, {"\u2014", "-"},
    {"\u2015", "-"}, {"\u2212", "-"}, {"\u2026", "..."}, {"\t", " "},
};

std::string plainTypography(const std::string& text) {
    std::string out = text;
    for (const auto& t : kTypographic) {
        std::string from = t.utf8;
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + 1))
            out.replace(at, from.size(), t.plain);
    }
    return out;
}

std::string utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

char letterOf(size_t index) { return static_cast<char>('A' + index); }

std::optional<std::string> convertedLine(const std::string& utf8, const std::string& what, std::string* reason) {
    std::string why;
    auto text = toBankText(utf8, &why);
    if (!text) *reason = what + ": " + why;
    return text;
}

}  // namespace

std::string trimBlanks(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::string> toBankText(const std::string& utf8, std::string* reason) {
    std::u32string missing;
    std::string text = utf8ToCp437(plainTypography(utf8), &missing);
    for (char32_t c : missing) {
        if (c == 0xFFFD) {
            if (reason) *reason = "not valid UTF-8 text";
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            if (reason) *reason = "\"" + utf8Of(c) + "\" (" + code + ") has no code page 437 form";
        }
        return std::nullopt;
    }
    // Codes below 32 act on the printer and the screen instead of showing,
    // whether they came as control characters or as the symbols that code
    // page 437 draws for them.
    for (unsigned char c : text) {
        if (c < 32) {
            char code[16];
            std::snprintf(code, sizeof code, "%u", c);
            if (reason) *reason = std::string("control character (code ") + code + ") in the text";
            return std::nullopt;
        }
    }
    return text;
}

std::vector<std::string> wrapText(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string_view rest = text;
    auto skipBlanks = [&] {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    };
    skipBlanks();
    while (rest.size() > width) {
        size_t cut = rest.rfind(' ', width);
        size_t next = cut;
        if (cut == std::string_view::npos || cut == 0) {
            cut = width;   // one word longer than the line
            next = width;
        }
        std::string line(rest.substr(0, cut));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        rest.remove_prefix(next);
        skipBlanks();
    }
    if (!rest.empty()) lines.emplace_back(rest);
    return lines;
}

HeldQuestion holdQuestion(const SourceQuestion& source) {
    HeldQuestion result;
    std::vector<std::string> lines;
    for (const std::string& part : source.text) {
        auto text = convertedLine(part, "question text", &result.reason);
        if (!text) return result;
        for (std::string& line : wrapText(trimBlanks(*text), QuestionRecord::kLineWidth))
            lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        result.reason = "the question has no text";
        return result;
    }
    if (lines.size() > kTextLines) {
        result.reason = "question text longer than three lines";
        return result;
    }
    if (source.choices.size() < 2) {
        result.reason = "fewer than two choices";
        return result;
    }
    if (source.choices.size() > kMaxChoices) {
        result.reason = "more than five choices";
        return result;
    }
    BankQuestion bank;
    for (size_t k = 0; k < lines.size(); ++k) bank.question.textLine(static_cast<int>(k + 1)) = lines[k];
    for (size_t k = 0; k < source.choices.size(); ++k) {
        std::string what = std::string("choice ") + letterOf(k);
        auto choice = convertedLine(source.choices[k], what, &result.reason);
        if (!choice) return result;
        std::string text = trimBlanks(*choice);
        if (text.empty()) {
            result.reason = what + " is empty";
            return result;
        }
        std::string stored = choiceLabel(k) + text;
        if (stored.size() > AnswerRecord::kChoiceWidth) {
            result.reason = what + " longer than 57 characters (60 with its letter)";
            return result;
        }
        bank.answer.choiceLine(static_cast<int>(k + 1)) = stored;
    }
    if (source.right.empty()) {
        result.reason = "no right answer";
        return result;
    }
    if (source.right.size() > 1) {
        result.reason = "more than one right answer";
        return result;
    }
    int right = source.right.front();
    if (right < 1 || right > static_cast<int>(source.choices.size())) {
        result.reason = "the right answer names no choice";
        return result;
    }
    bank.answer.correctChoice = static_cast<std::int16_t>(right);
    // Blank-filled to the record's widths, as every reader expects.
    bank.question = QuestionRecord::decode(bank.question.encode());
    bank.answer = AnswerRecord::decode(bank.answer.encode());
    result.held = std::move(bank);
    return result;
}

std::string choiceLabel(size_t k) { return std::string(1, static_cast<char>('A' + k)) + ") "; }

std::vector<std::string> sourceLinesOf(const QuestionRecord& question) {
    std::vector<std::string> stored;
    for (int k = 1; k <= 3; ++k) stored.push_back(trimField(question.textLine(k)));
    while (!stored.empty() && stored.back().empty()) stored.pop_back();
    std::string joined;
    for (const std::string& line : stored) {
        if (line.empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    if (wrapText(joined, QuestionRecord::kLineWidth) == stored) return {joined};
    return stored;
}

std::vector<std::string> sourceChoicesOf(const AnswerRecord& answer) {
    std::vector<std::string> choices;
    for (int k = 1; k <= 5; ++k) {
        std::string choice = trimField(answer.choiceLine(k));
        std::string label = choiceLabel(static_cast<size_t>(k - 1));
        if (choice.compare(0, label.size(), label) == 0) choice.erase(0, label.size());
        choices.push_back(choice);
    }
    while (!choices.empty() && choices.back().empty()) choices.pop_back();
    return choices;
}
