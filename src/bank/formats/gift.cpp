// GIFT, as far as a multiple-choice bank can hold it: questions are
// separated by blank lines; "//" lines are comments; "$CATEGORY:" lines,
// "::titles::", feedback after "#" and general feedback after "####" are
// dropped. The answers stand in braces, "=" for the right one and "~" for
// the others; text after the braces makes a missing-word question.
// True/false ({T}, {TRUE}, {F}, {FALSE}) comes in as the choices "True" and
// "False". Every other kind of question (short answer, matching, numerical,
// essay, description) is skipped with a warning. A question that runs into
// the next without a blank line is parted from it and reported. "\n" breaks a line of
// the stored question; ~ = # { } : and the backslash are escaped with a
// backslash.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "bank/formats/formats.h"
#include "bank/formats/html_text.h"
#include "platform/code_page.h"

namespace {

constexpr const char* kSpecials = "~=#{}:\\";
// Where the missing word goes in a sentence with text after the answers.
constexpr const char* kGap = "_____";

// The line without its blanks at either end, as trimBlanks makes it but
// with no copy: every line of a file passes here.
std::string_view trimmedView(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

struct Block {
    int line = 0;
    std::string text;
};

// Questions are separated by blank lines; comment lines vanish first, so
// a comment between two parts of a question does not split it.
// Each block is handed on as soon as it ends, so that a huge file is never
// held twice.
template <typename Take>
void forEachBlock(std::string_view text, Take take) {
    Block current;
    LineReader lines(text);
    for (std::string_view line; lines.next(line);) {
        std::string_view trimmed = trimmedView(line);
        if (trimmed.substr(0, 2) == "//") continue;
        if (trimmed.empty()) {
            if (!current.text.empty()) take(current);
            current = Block();
            continue;
        }
        if (current.text.empty()) current.line = lines.number();
        else current.text += '\n';
        current.text += line;
    }
    if (!current.text.empty()) take(current);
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
std::string plainText(std::string_view text, bool html, int* images) {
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
    if (!html) return trimBlanks(out);
    HtmlText plain = htmlToText(out);
    *images += plain.images;
    return plain.text;
}

// The text split at each "\n" escape, each part made plain.
std::vector<std::string> textLines(std::string_view text, bool html, int* images) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) continue;
        if (text[i + 1] == 'n') {
            lines.push_back(plainText(text.substr(start, i - start), html, images));
            start = i + 2;
        }
        ++i;
    }
    lines.push_back(plainText(text.substr(start), html, images));
    return lines;
}

// The text after its format, "[html]" and the like, which Moodle writes
// before a question and before each answer; html says whether tags follow.
std::string_view withoutFormat(std::string_view text, bool* html) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    if (start == text.size() || text[start] != '[') return text;
    size_t close = text.find(']', start);
    if (close == std::string_view::npos) return text;
    std::string_view marker = text.substr(start, close + 1 - start);
    if (marker != "[html]" && marker != "[moodle]" && marker != "[plain]" && marker != "[markdown]") return text;
    *html = marker == "[html]" || marker == "[moodle]";
    return text.substr(close + 1);
}

struct Answer {
    char mark;           // '=' or '~'
    std::string text;    // raw, feedback removed
    std::optional<double> weight;
};

// True or false: the right choice of the two, 1 for true.
std::optional<int> trueFalse(std::string_view body) {
    std::string word = trimBlanks(body.substr(0, body.find('#')));
    for (auto& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : word)
        if (ch == '\n' || ch == '\r') ch = ' ';
    word = trimBlanks(word);
    if (word == "T" || word == "TRUE") return 1;
    if (word == "F" || word == "FALSE") return 2;
    return std::nullopt;
}

// The kind of question that an answers block holds when it is no list of
// answers at all: nothing or a number.
std::optional<std::string> bodyKind(std::string_view body) {
    std::string trimmed(body);
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!trimmed.empty() && blank(trimmed.back())) trimmed.pop_back();
    while (!trimmed.empty() && blank(trimmed.front())) trimmed.erase(0, 1);
    if (trimmed.empty()) return "essay";
    if (trimmed[0] == '#') return "numerical";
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

// Where a question that runs on past its answers without a blank line
// meets the next: the start of the first later line that opens a title or
// an answers block. npos when the text after the answers is the question's own.
size_t nextQuestionAt(std::string_view after) {
    size_t nl = after.find('\n');
    while (nl != std::string_view::npos) {
        std::string_view line = after.substr(nl + 1);
        line = line.substr(0, line.find('\n'));
        std::string_view t = trimmedView(line);
        if (t.substr(0, 2) == "::" || t.substr(0, 10) == "$CATEGORY:" || findUnescaped(line, '{') != std::string_view::npos)
            return nl + 1;
        nl = after.find('\n', nl + 1);
    }
    return std::string_view::npos;
}

class GiftReader {
public:
    explicit GiftReader(const ImportSettings& settings) { result_.room = settings.room; }

    ImportResult read(std::string_view text) {
        forEachBlock(text, [this](const Block& b) { take(b.line, b.text); });
        return std::move(result_);
    }

private:
    void skip(int line, const std::string& reason) { result_.skipped.push_back({line, reason}); }

    static size_t skipBlank(std::string_view text, size_t at) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    }

    // A block may hold several questions run together; each is taken in turn.
    void take(int line, std::string_view text) {
        while (auto next = takeFirst(line, text)) {
            line = next->first;
            text = next->second;
        }
    }

    std::optional<std::pair<int, std::string_view>> takeFirst(int line, std::string_view text) {
        // Categories stand on lines of their own; whatever follows is a question.
        size_t start = skipBlank(text, 0);
        while (text.substr(start, 10) == "$CATEGORY:") {
            auto end = text.find('\n', start);
            if (end == std::string_view::npos) return std::nullopt;
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                text.begin() + static_cast<std::ptrdiff_t>(end), '\n')) + 1;
            start = skipBlank(text, end + 1);
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(end + 1),
                                                text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        }
        std::string_view rest = text.substr(start);
        if (rest.substr(0, 2) == "::") {
            size_t close = findUnescaped(rest, "::", 2);
            if (close == std::string_view::npos) return skip(line, "the title has no closing ::"), std::nullopt;
            rest.remove_prefix(close + 2);
            while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
        }
        bool html = false;
        rest = withoutFormat(rest, &html);
        size_t open = findUnescaped(rest, '{');
        if (open == std::string_view::npos) return skip(line, "not a multiple-choice question (description)"), std::nullopt;
        size_t close = findUnescaped(rest, '}', open + 1);
        if (close == std::string_view::npos) return skip(line, "the answers have no closing }"), std::nullopt;
        std::string_view after = rest.substr(close + 1);
        size_t next = nextQuestionAt(after);
        if (next != std::string_view::npos) {
            std::string_view head = text.substr(0, static_cast<size_t>(after.data() - text.data()) + next);
            std::string_view tail = after.substr(next);
            int nextLine = line + static_cast<int>(std::count(head.begin(), head.end(), '\n'));
            result_.warnings.push_back({line, "this question runs into the next without a blank line; read as two", nextLine});
            takeOne(line, rest.substr(0, close + 1 + next), html, open, close);
            return std::make_pair(nextLine, tail);
        }
        takeOne(line, rest, html, open, close);
        return std::nullopt;
    }

    void takeOne(int line, std::string_view rest, bool html, size_t open, size_t close) {
        std::string_view body = rest.substr(open + 1, close - open - 1);
        int images = 0;
        SourceQuestion source;
        source.line = line;
        source.text = textLines(rest.substr(0, open), html, &images);
        auto after = textLines(rest.substr(close + 1), html, &images);
        if (!(after.size() == 1 && after.front().empty())) {
            // Punctuation typed against the closing brace stays against the gap.
            const std::string& next = after.front();
            bool against = !next.empty() && std::string_view(".,;:!?)").find(next.front()) != std::string_view::npos;
            source.text.back() = trimBlanks(source.text.back() + " " + kGap + (against ? "" : " ") + next);
            source.text.insert(source.text.end(), after.begin() + 1, after.end());
        }
        if (auto right = trueFalse(body)) {
            source.choices = {"True", "False"};
            source.right = {*right};
            return finish(source, images);
        }
        std::vector<Answer> answers;
        if (auto kind = bodyKind(body)) return skip(line, "not a multiple-choice question (" + *kind + ")");
        if (auto problem = splitAnswers(body, answers)) return skip(line, *problem);
        if (auto kind = answersKind(answers)) return skip(line, "not a multiple-choice question (" + *kind + ")");
        for (size_t k = 0; k < answers.size(); ++k) {
            const Answer& a = answers[k];
            if (a.weight && *a.weight > 0 && *a.weight < 100)
                return skip(line, "answer " + std::to_string(k + 1) + " gives partial credit");
            if (a.mark == '=' || (a.weight && *a.weight >= 100)) source.right.push_back(static_cast<int>(k + 1));
            bool answerHtml = html;
            std::string_view text = withoutFormat(a.text, &answerHtml);
            source.choices.push_back(plainText(text, answerHtml, &images));
        }
        finish(source, images);
    }

    void finish(const SourceQuestion& source, int images) {
        bool textless = true;
        for (const std::string& t : source.text) textless = textless && t.empty();
        if (images > 0 && textless) return skip(source.line, "the question's text is only an image");
        if (images > 0) result_.warnings.push_back({source.line, std::to_string(images) + " image(s) left out"});
        addQuestion(result_, source);
    }

    ImportResult result_;
};

std::string escaped(const std::string& cp437) {
    std::string out;
    for (char c : storedCodePage().decode(cp437)) {
        if (std::string_view(kSpecials).find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

ImportResult importGift(std::string_view text, const ImportSettings& settings) { return GiftReader(settings).read(text); }

std::string exportGiftQuestion(const BankQuestion& bank) {
    std::string out;
    auto lines = sourceLinesOf(bank);
    // Text that would read as a format marker or a comment is marked as
    // plain text, which the importer strips and takes the rest as it is.
    if (!lines.empty() && (lines[0].rfind('[', 0) == 0 || lines[0].rfind("//", 0) == 0)) out += "[plain]";
    for (size_t k = 0; k < lines.size(); ++k) out += (k ? "\\n" : "") + escaped(lines[k]);
    out += " {\n";
    auto choices = sourceChoicesOf(bank);
    for (size_t k = 0; k < choices.size(); ++k) {
        bool right = static_cast<int>(k + 1) == bank.answer.correctChoice;
        out += right ? "=" : "~";
        // A choice that begins like a weight gets a weight of its own in
        // front, so that its text is read whole.
        if (choices[k].rfind('%', 0) == 0) out += right ? "%100%" : "%0%";
        // And one that begins like a format marker, "[moodle]", is marked as
        // plain text, as the question's text is.
        else if (choices[k].rfind('[', 0) == 0) out += "[plain]";
        out += escaped(choices[k]) + "\n";
    }
    out += "}\n\n";
    return out;
}
