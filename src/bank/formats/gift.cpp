// GIFT, as far as a multiple-choice bank can hold it: questions are
// separated by blank lines; "//" lines are comments; "$CATEGORY:" lines,
// "::titles::", feedback after "#" and general feedback after "####" are
// dropped. The answers stand in braces, "=" for the right one and "~" for
// the others; text after the braces makes a missing-word question. Every
// other kind of question (true/false, short answer, matching, numerical,
// essay, description) is skipped with a warning. "\n" breaks a line of
// the stored question; ~ = # { } : and the backslash are escaped with a
// backslash.
#include <cctype>
#include <cstdlib>

#include "bank/formats/formats.h"
#include "bank/formats/html_text.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace {

constexpr const char* kSpecials = "~=#{}:\\";
// Where the missing word goes in a sentence with text after the answers.
constexpr const char* kGap = "_____";

struct Block {
    int line = 0;
    std::string text;
};

// Questions are separated by blank lines; comment lines vanish first, so
// a comment between two parts of a question does not split it.
std::vector<Block> blocksOf(std::string_view text) {
    std::vector<Block> blocks;
    Block current;
    auto lines = splitLines(text);
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string trimmed = trimBlanks(lines[k]);
        if (trimmed.rfind("//", 0) == 0) continue;
        if (trimmed.empty()) {
            if (!current.text.empty()) blocks.push_back(std::move(current));
            current = Block();
            continue;
        }
        if (current.text.empty()) current.line = static_cast<int>(k + 1);
        else current.text += '\n';
        current.text += lines[k];
    }
    if (!current.text.empty()) blocks.push_back(std::move(current));
    return blocks;
}

// The position of `c` at or after `from` that no backslash escapes.
size_t findUnescaped(std::string_view text, char c, size_t from = 0) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\') ++i;
        else if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

size_t findUnescaped(std::string_view text, std::string_view s, size_t from = 0) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\') ++i;
        else if (text.substr(i, s.size()) == s) return i;
    }
    return std::string_view::npos;
}

// Escapes undone; source line ends and the blanks around them become one blank.
std::string plainText(std::string_view text, bool html) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && std::string_view(kSpecials).find(text[i + 1]) != std::string_view::npos) {
            out += text[++i];
        } else if (c == '\n' || c == '\r') {
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
            out += ' ';
            while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) ++i;
        } else {
            out += c;
        }
    }
    return trimBlanks(html ? htmlToText(out) : out);
}

// The text split at each "\n" escape, each part made plain.
std::vector<std::string> textLines(std::string_view text, bool html) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) continue;
        if (text[i + 1] == 'n') {
            lines.push_back(plainText(text.substr(start, i - start), html));
            start = i + 2;
        }
        ++i;
    }
    lines.push_back(plainText(text.substr(start), html));
    return lines;
}

struct Answer {
    char mark;           // '=' or '~'
    std::string text;    // raw, feedback removed
    std::optional<double> weight;
};

// The kind of question that an answers block holds when it is no list of
// answers at all: nothing, a number, or true or false.
std::optional<std::string> bodyKind(std::string_view body) {
    std::string trimmed(body);
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!trimmed.empty() && blank(trimmed.back())) trimmed.pop_back();
    while (!trimmed.empty() && blank(trimmed.front())) trimmed.erase(0, 1);
    if (trimmed.empty()) return "essay";
    if (trimmed[0] == '#') return "numerical";
    std::string word = upperCased(trimBlanks(trimmed.substr(0, trimmed.find('#'))));
    if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE") return "true/false";
    return std::nullopt;
}

// A list with a wrong answer is multiple choice, whatever its answers
// hold; without one, "->" pairs make matching and the rest is short
// answer, every "=" being an accepted reply.
std::optional<std::string> answersKind(const std::vector<Answer>& answers) {
    for (const Answer& a : answers)
        if (a.mark == '~') return std::nullopt;
    for (const Answer& a : answers)
        if (findUnescaped(a.text, "->") != std::string_view::npos) return "matching";
    return "short answer";
}

std::optional<std::string> splitAnswers(std::string_view body, std::vector<Answer>& answers) {
    size_t general = findUnescaped(body, "####");
    if (general != std::string_view::npos) body = body.substr(0, general);
    size_t i = 0;
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    for (; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\\') {
            if (answers.empty()) return "text before the first answer";
            answers.back().text += body.substr(i, 2);
            ++i;
        } else if (c == '=' || c == '~') {
            answers.push_back({c, "", std::nullopt});
        } else if (answers.empty()) {
            return "text before the first answer";
        } else {
            answers.back().text += c;
        }
    }
    for (Answer& a : answers) {
        size_t feedback = findUnescaped(a.text, '#');
        if (feedback != std::string::npos) a.text.erase(feedback);
        std::string t = trimBlanks(a.text);
        if (t.size() > 2 && t[0] == '%') {
            auto close = t.find('%', 1);
            if (close != std::string::npos) {
                char* end = nullptr;
                std::string number = t.substr(1, close - 1);
                double w = std::strtod(number.c_str(), &end);
                if (end && *end == '\0' && !number.empty()) {
                    a.weight = w;
                    a.text = t.substr(close + 1);
                }
            }
        }
    }
    return std::nullopt;
}

class GiftReader {
public:
    ImportResult read(std::string_view text) {
        for (Block& b : blocksOf(text)) take(b);
        return std::move(result_);
    }

private:
    void skip(int line, const std::string& reason) { result_.skipped.push_back({line, reason}); }

    void take(Block block) {
        // A category stands on a line of its own; whatever follows it is a question.
        while (trimBlanks(block.text).rfind("$CATEGORY:", 0) == 0) {
            auto end = block.text.find('\n');
            if (end == std::string::npos) return;
            block.text.erase(0, end + 1);
            ++block.line;
        }
        std::string_view rest = block.text;
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
        if (rest.substr(0, 2) == "::") {
            size_t close = findUnescaped(rest, "::", 2);
            if (close == std::string_view::npos) return skip(block.line, "the title has no closing ::");
            rest.remove_prefix(close + 2);
            while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
        }
        bool html = false;
        if (!rest.empty() && rest.front() == '[') {
            size_t close = rest.find(']');
            std::string_view marker = rest.substr(0, close == std::string_view::npos ? 0 : close + 1);
            if (marker == "[html]" || marker == "[moodle]" || marker == "[plain]" || marker == "[markdown]") {
                html = marker == "[html]";
                rest.remove_prefix(marker.size());
            }
        }
        size_t open = findUnescaped(rest, '{');
        if (open == std::string_view::npos) return skip(block.line, "not a multiple-choice question (description)");
        size_t close = findUnescaped(rest, '}', open + 1);
        if (close == std::string_view::npos) return skip(block.line, "the answers have no closing }");
        std::string_view body = rest.substr(open + 1, close - open - 1);

        std::vector<Answer> answers;
        if (auto kind = bodyKind(body)) return skip(block.line, "not a multiple-choice question (" + *kind + ")");
        if (auto problem = splitAnswers(body, answers)) return skip(block.line, *problem);
        if (auto kind = answersKind(answers)) return skip(block.line, "not a multiple-choice question (" + *kind + ")");

        SourceQuestion source;
        source.line = block.line;
        source.text = textLines(rest.substr(0, open), html);
        auto after = textLines(rest.substr(close + 1), html);
        if (!(after.size() == 1 && after.front().empty())) {
            source.text.back() = trimBlanks(source.text.back() + " " + kGap + " " + after.front());
            source.text.insert(source.text.end(), after.begin() + 1, after.end());
        }
        for (size_t k = 0; k < answers.size(); ++k) {
            const Answer& a = answers[k];
            if (a.weight && *a.weight > 0 && *a.weight < 100)
                return skip(block.line, "answer " + std::to_string(k + 1) + " gives partial credit");
            if (a.mark == '=' || (a.weight && *a.weight >= 100)) source.right.push_back(static_cast<int>(k + 1));
            source.choices.push_back(plainText(a.text, html));
        }
        addQuestion(result_, source);
    }

    ImportResult result_;
};

std::string escaped(const std::string& cp437) {
    std::string out;
    for (char c : cp437TextToUtf8(cp437)) {
        if (std::string_view(kSpecials).find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

ImportResult importGift(std::string_view text) { return GiftReader().read(text); }

std::string exportGiftQuestion(const BankQuestion& bank) {
    std::string out;
    auto lines = sourceLinesOf(bank.question);
    // Text that would read as a format marker or a comment is marked as
    // plain text, which the importer strips and takes the rest as it is.
    if (!lines.empty() && (lines[0].rfind('[', 0) == 0 || lines[0].rfind("//", 0) == 0)) out += "[plain]";
    for (size_t k = 0; k < lines.size(); ++k) out += (k ? "\\n" : "") + escaped(lines[k]);
    out += " {\n";
    auto choices = sourceChoicesOf(bank.answer);
    for (size_t k = 0; k < choices.size(); ++k) {
        bool right = static_cast<int>(k + 1) == bank.answer.correctChoice;
        out += right ? "=" : "~";
        // A choice that begins like a weight gets a weight of its own in
        // front, so that its text is read whole.
        if (choices[k].rfind('%', 0) == 0) out += right ? "%100%" : "%0%";
        out += escaped(choices[k]) + "\n";
    }
    out += "}\n\n";
    return out;
}
