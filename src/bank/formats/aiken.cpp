// Aiken: the question's text, its choices as "A. text" or "A) text" in
// letter order (with or without the blank, as Moodle reads them), and
// "ANSWER: X". Blank lines between questions are
// optional. A question may run over several lines before its first
// choice; each of them starts a new line of the stored question.
#include <cctype>

#include "bank/formats/formats.h"
#include "platform/code_page.h"

namespace {

// A choice line must carry the letter that comes next, so that a question
// line such as "I. Which ..." is not mistaken for a choice.
bool isChoiceLine(const std::string& line, char expected, std::string* text) {
    if (line.size() < 2 || line[0] != expected || (line[1] != '.' && line[1] != ')')) return false;
    *text = trimBlanks(std::string_view(line).substr(2));
    return true;
}

bool isAnswerLine(const std::string& line, std::string* letters) {
    if (line.size() < 7) return false;
    for (size_t k = 0; k < 7; ++k)
        if (std::toupper(static_cast<unsigned char>(line[k])) != "ANSWER:"[k]) return false;
    *letters = trimBlanks(std::string_view(line).substr(7));
    return true;
}

class AikenReader {
public:
    explicit AikenReader(const ImportSettings& settings) { result_.room = settings.room; }

    ImportResult read(std::string_view text) {
        LineReader lines(text);
        for (std::string_view line; lines.next(line);) take(lines.number(), trimBlanks(line), isIndented(line));
        if (open_) unfinished();
        return std::move(result_);
    }

private:
    void take(int number, const std::string& line, bool indented) {
        if (line.empty()) return;
        std::string rest;
        if (isAnswerLine(line, &rest)) {
            if (!open_) {
                result_.skipped.push_back({number, "ANSWER line without a question"});
                return;
            }
            finish(rest);
            return;
        }
        if (open_ && isChoiceLine(line, static_cast<char>('A' + source_.choices.size()), &rest)) {
            source_.choices.push_back(rest);
            return;
        }
        if (open_ && !source_.choices.empty()) unfinished();
        if (!open_) {
            source_ = SourceQuestion();
            source_.line = number;
            open_ = true;
        } else if (indented) {
            source_.preformatted = true;   // a question's later lines indented are code
        }
        source_.text.push_back(line);
    }

    void finish(const std::string& letters) {
        open_ = false;
        if (letters.size() != 1 || !std::isalpha(static_cast<unsigned char>(letters[0]))) {
            result_.skipped.push_back({source_.line, "the ANSWER line must name one letter"});
            return;
        }
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[0])));
        int right = letter - 'A' + 1;
        if (right > static_cast<int>(source_.choices.size()) && source_.choices.size() >= 2) {
            result_.skipped.push_back({source_.line, std::string("ANSWER ") + letter + " names no choice"});
            return;
        }
        source_.right = {right};
        addQuestion(result_, source_);
    }

    void unfinished() {
        open_ = false;
        result_.skipped.push_back({source_.line, "no ANSWER line"});
    }

    ImportResult result_;
    SourceQuestion source_;
    bool open_ = false;
};

}  // namespace

ImportResult importAiken(std::string_view text, const ImportSettings& settings) { return AikenReader(settings).read(text); }

std::string exportAikenQuestion(const BankQuestion& bank) {
    std::string out;
    for (const std::string& line : sourceLinesOf(bank)) out += storedCodePage().decode(line) + "\n";
    auto choices = sourceChoicesOf(bank);
    for (size_t k = 0; k < choices.size(); ++k)
        out += std::string(1, static_cast<char>('A' + k)) + ". " + storedCodePage().decode(choices[k]) + "\n";
    int right = bank.answer.correctChoice;
    out += "ANSWER: ";
    if (right >= 1 && right <= 26) out += static_cast<char>('A' + right - 1);
    out += "\n\n";
    return out;
}
