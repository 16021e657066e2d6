// What fits in a question and answer record, and how text is made to fit.
#include "bank/formats/held_question.h"

#include <algorithm>
#include <cctype>

#include "platform/code_page.h"
#include "platform/cp437.h"

namespace {

constexpr size_t kMaxChoices = 5;
constexpr size_t kTextLines = 3;

// Characters that word processors put in place of plain ones. Most code
// pages have none of them; their plain forms mean the same.
const char* plainFormOf(char32_t c) {
    switch (c) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2039: case 0x203A: return "'";
        // Guillemets are the quotes of Russian, French and Greek text, and
        // code page 866 has none.
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: case 0x00AB: case 0x00BB: return "\"";
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return "-";
        case 0x2026: return "...";
        default: return nullptr;
    }
}

std::string utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

char letterOf(size_t index) { return static_cast<char>('A' + index); }

std::optional<std::string> convertedLine(const std::string& utf8, const std::string& what,
                                         std::vector<std::string>& reasons) {
    std::string why;
    auto text = toBankText(utf8, &why);
    if (!text) reasons.push_back(what + ": " + why);
    return text;
}

// The choices without the letters they carry ("a) ", "B.", "C)1"), when
// each carries a letter of its own and together they are the first
// letters of the alphabet, in order or not (a bank that shuffled its
// choices after lettering them); else as they are, since one letter alone
// is more likely text ("A. Lincoln").
std::vector<std::string> withoutOwnLabels(const std::vector<std::string>& choices) {
    if (choices.size() < 2) return choices;
    std::vector<std::string> plain;
    std::string seen;
    char mark = 0;
    for (const std::string& choice : choices) {
        std::string text = trimBlanks(choice);
        char letter = text.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        bool own = text.size() >= 2 && letter >= 'A' && letter < 'A' + static_cast<char>(choices.size()) &&
                   seen.find(letter) == std::string::npos && (text[1] == ')' || text[1] == '.') &&
                   (mark == 0 || text[1] == mark);
        if (!own) return choices;
        seen += letter;
        mark = text[1];
        plain.push_back(trimBlanks(std::string_view(text).substr(2)));
    }
    return plain;
}

// The question's lines as stored: each author's line wrapped on its own,
// or the whole reflowed when only that fits.
std::vector<std::string> storedLines(const SourceQuestion& source, std::vector<std::string>& reasons) {
    std::vector<std::string> lines, parts;
    for (const std::string& part : source.text) {
        auto text = convertedLine(part, "question text", reasons);
        if (!text) continue;
        parts.push_back(trimBlanks(*text));
        for (std::string& line : wrapText(parts.back(), QuestionRecord::kLineWidth)) lines.push_back(std::move(line));
    }
    if (lines.size() <= kTextLines || source.preformatted) return lines;
    std::string paragraph;
    for (const std::string& part : parts)
        if (!part.empty()) paragraph += (paragraph.empty() ? "" : " ") + part;
    return wrapText(paragraph, QuestionRecord::kLineWidth);
}

}  // namespace

bool isIndented(std::string_view line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

std::string trimBlanks(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::string> toBankText(const std::string& source, std::string* reason) {
    const CodePage& page = storedCodePage();
    std::string utf8 = source;
    std::replace(utf8.begin(), utf8.end(), '\t', ' ');
    std::u32string missing;
    std::string text = page.encode(utf8, &missing);
    if (!missing.empty()) {
        // Only now, and in one pass: the plain forms stand in for what the
        // code page lacks, and text that needs none is never walked twice.
        std::string plain;
        plain.reserve(utf8.size());
        for (size_t i = 0; i < utf8.size();) {
            size_t start = i;
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            // ASCII has no plain form other than itself.
            if (c < 0x80) {
                plain += utf8[i++];
                continue;
            }
            size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            i = std::min(utf8.size(), i + length);
            std::u32string lacking;
            std::string encoded = page.encode(std::string_view(utf8).substr(start, i - start), &lacking);
            const char* stand = lacking.size() == 1 ? plainFormOf(lacking[0]) : nullptr;
            plain += stand ? std::string(stand) : utf8.substr(start, i - start);
        }
        missing.clear();
        text = page.encode(plain, &missing);
    }
    for (char32_t c : missing) {
        if (c == 0xFFFD) {
            if (reason) *reason = "not valid UTF-8 text";
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            if (reason)
                *reason = "\"" + utf8Of(c) + "\" (" + code + ") has no code page " + std::to_string(page.number()) +
                          " form";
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

HeldQuestion holdQuestion(const SourceQuestion& source) {
    HeldQuestion result;
    auto& reasons = result.reasons;
    std::vector<std::string> lines = storedLines(source, reasons);
    const std::vector<std::string> choices = withoutOwnLabels(source.choices);
    if (lines.empty() && reasons.empty()) reasons.push_back("the question has no text");
    if (lines.size() > kTextLines)
        reasons.push_back("question text longer than three lines (" + std::to_string(lines.size()) + " lines of " +
                          std::to_string(QuestionRecord::kLineWidth) + ")");
    if (choices.size() < 2) reasons.push_back("fewer than two choices");
    if (choices.size() > kMaxChoices) reasons.push_back("more than five choices (" + std::to_string(choices.size()) + ")");
    BankQuestion bank;
    for (size_t k = 0; k < lines.size() && k < kTextLines; ++k) bank.question.textLine(static_cast<int>(k + 1)) = lines[k];
    for (size_t k = 0; k < choices.size() && k < kMaxChoices; ++k) {
        std::string what = std::string("choice ") + letterOf(k);
        auto choice = convertedLine(choices[k], what, reasons);
        if (!choice) continue;
        std::string text = trimBlanks(*choice);
        if (text.empty()) {
            reasons.push_back(what + " is empty");
            continue;
        }
        std::string stored = choiceLabel(k) + text;
        if (stored.size() > AnswerRecord::kChoiceWidth) {
            reasons.push_back(what + " has " + std::to_string(text.size()) + " characters, more than 57 (60 with its letter)");
            continue;
        }
        bank.answer.choiceLine(static_cast<int>(k + 1)) = stored;
    }
    if (source.right.empty()) reasons.push_back("no right answer");
    if (source.right.size() > 1) reasons.push_back("more than one right answer");
    int right = source.right.empty() ? 0 : source.right.front();
    if (source.right.size() == 1 && (right < 1 || right > static_cast<int>(choices.size())))
        reasons.push_back("the right answer names no choice");
    if (!reasons.empty()) return result;
    bank.answer.correctChoice = static_cast<std::int16_t>(right);
    // Blank-filled to the record's widths, as every reader expects.
    bank.question = QuestionRecord::decode(bank.question.encode());
    bank.answer = AnswerRecord::decode(bank.answer.encode());
    result.held = std::move(bank);
    return result;
}

HeldQuestion holdLongQuestion(const SourceQuestion& source) {
    // What fits the records is stored as it always was.
    HeldQuestion result = holdQuestion(source);
    if (result.held) return result;
    result.reasons.clear();
    auto& reasons = result.reasons;
    std::vector<AuthoredLine> authored;
    for (const std::string& line : source.text) {
        auto text = convertedLine(line, "question text", reasons);
        if (text) authored.push_back({*text, source.preformatted});
    }
    const std::vector<std::string> choices = withoutOwnLabels(source.choices);
    LongQuestion whole;
    int choiceRows = 0;
    std::vector<std::string> choiceReasons;
    for (size_t k = 0; k < choices.size() && k < kMaxChoices; ++k) {
        std::string what = std::string("choice ") + letterOf(k);
        auto choice = convertedLine(choices[k], what, choiceReasons);
        std::string text = choice ? trimBlanks(*choice) : std::string();
        if (choice && text.empty()) choiceReasons.push_back(what + " is empty");
        choiceRows += static_cast<int>(choiceLines(text).size());
        whole.choices.push_back(std::move(text));
    }
    // The author's line breaks stand while the text keeps within its eight
    // lines and the room the choices leave.
    whole.text = layoutQuestionText(authored, std::min(kLongTextLines, kLongQuestionLines - choiceRows));
    if (whole.text.empty() && reasons.empty()) reasons.push_back("the question has no text");
    if (static_cast<int>(whole.text.size()) > kLongTextLines)
        reasons.push_back("question text longer than eight lines (" + std::to_string(whole.text.size()) + " lines of " +
                          std::to_string(QuestionRecord::kLineWidth) + ")");
    if (choices.size() < 2) reasons.push_back("fewer than two choices");
    if (choices.size() > kMaxChoices) reasons.push_back("more than five choices (" + std::to_string(choices.size()) + ")");
    reasons.insert(reasons.end(), choiceReasons.begin(), choiceReasons.end());
    if (reasons.empty())
        for (std::string& reason : longLimitProblems(whole)) reasons.push_back(std::move(reason));
    if (source.right.empty()) reasons.push_back("no right answer");
    if (source.right.size() > 1) reasons.push_back("more than one right answer");
    int right = source.right.empty() ? 0 : source.right.front();
    if (source.right.size() == 1 && (right < 1 || right > static_cast<int>(choices.size())))
        reasons.push_back("the right answer names no choice");
    if (!reasons.empty()) return result;
    BankQuestion bank = recordsOf(whole, right);
    if (!fitsRecords(whole)) bank.whole = std::move(whole);
    result.held = std::move(bank);
    return result;
}

std::string choiceLabel(size_t k) { return std::string(1, static_cast<char>('A' + k)) + ") "; }

namespace {

// One line when wrapping it gives the lines back, else the lines.
std::vector<std::string> linesToWrite(std::vector<std::string> stored) {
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

}  // namespace

std::vector<std::string> sourceLinesOf(const QuestionRecord& question) {
    std::vector<std::string> stored;
    for (int k = 1; k <= 3; ++k) stored.push_back(trimField(question.textLine(k)));
    return linesToWrite(std::move(stored));
}

std::vector<std::string> sourceLinesOf(const BankQuestion& bank) {
    if (!bank.whole) return sourceLinesOf(bank.question);
    std::vector<std::string> lines;
    for (const std::string& line : bank.whole->text) lines.push_back(trimField(line));
    return linesToWrite(std::move(lines));
}

std::vector<std::string> sourceChoicesOf(const BankQuestion& bank) {
    return bank.whole ? bank.whole->choices : sourceChoicesOf(bank.answer);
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
