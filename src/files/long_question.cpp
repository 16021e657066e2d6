// Laying out a question's text, the limits of a long question, and the
// leading part of it that its records keep.
#include "files/long_question.h"

#include <algorithm>

#include "files/subject_pair.h"

namespace {

// Indentation of preformatted text beyond this is not kept: the lines
// would leave too little room for the code itself.
constexpr size_t kMaxIndent = 32;

std::string withoutTrailingBlanks(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(0, end));
}

std::string withoutBlanks(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    return withoutTrailingBlanks(text.substr(begin));
}

// A preformatted line keeps its indentation, and so do the rows it wraps
// onto, so that a listing still reads as one.
void addPreformatted(const std::string& line, std::vector<std::string>& out) {
    std::string text = withoutTrailingBlanks(line);
    size_t indent = std::min(text.find_first_not_of(' '), kMaxIndent);
    if (indent == std::string::npos || indent >= text.size()) {
        out.emplace_back();
        return;
    }
    std::string margin(indent, ' ');
    for (const std::string& row : wrapText(text.substr(indent), kQuestionLineWidth - indent)) out.push_back(margin + row);
}

void addPlain(const std::string& line, std::vector<std::string>& out) {
    for (std::string& row : wrapText(withoutBlanks(line), kQuestionLineWidth)) out.push_back(std::move(row));
}

std::vector<std::string> laidOut(const std::vector<AuthoredLine>& authored) {
    std::vector<std::string> lines;
    for (const AuthoredLine& line : authored) {
        if (line.preformatted)
            addPreformatted(line.text, lines);
        else
            addPlain(line.text, lines);
    }
    auto blank = [](const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; };
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    auto first = std::find_if_not(lines.begin(), lines.end(), blank);
    lines.erase(lines.begin(), first);
    return lines;
}

}  // namespace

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

std::vector<std::string> layoutQuestionText(const std::vector<AuthoredLine>& authored, int maxLines) {
    std::vector<std::string> kept = laidOut(authored);
    if (static_cast<int>(kept.size()) <= maxLines) return kept;
    std::vector<AuthoredLine> joined;
    bool joining = false;
    for (const AuthoredLine& line : authored) {
        if (line.preformatted) {
            joined.push_back(line);
            joining = false;
            continue;
        }
        std::string text = withoutBlanks(line.text);
        if (text.empty()) continue;
        if (joining)
            joined.back().text += " " + text;
        else
            joined.push_back({text, false});
        joining = true;
    }
    return laidOut(joined);
}

std::vector<std::string> choiceLines(const std::string& choice) {
    std::vector<std::string> rows = wrapText(choice, kChoiceTextWidth);
    if (rows.empty()) rows.emplace_back();
    return rows;
}

int questionLineCount(const LongQuestion& question) {
    int lines = static_cast<int>(question.text.size());
    for (const std::string& choice : question.choices) lines += static_cast<int>(choiceLines(choice).size());
    return lines;
}

std::vector<std::string> longLimitProblems(const LongQuestion& q) {
    std::vector<std::string> reasons;
    const int textLines = static_cast<int>(q.text.size());
    if (textLines > kLongTextLines)
        reasons.push_back("question text longer than eight lines (" + std::to_string(textLines) + " lines of " +
                          std::to_string(kQuestionLineWidth) + ")");
    for (size_t k = 0; k < q.text.size(); ++k)
        if (q.text[k].size() > kQuestionLineWidth)
            reasons.push_back("line " + std::to_string(k + 1) + " of the question text has " +
                              std::to_string(q.text[k].size()) + " characters, more than " +
                              std::to_string(kQuestionLineWidth));
    if (q.choices.size() > static_cast<size_t>(kChoices))
        reasons.push_back("more than five choices (" + std::to_string(q.choices.size()) + ")");
    if (!reasons.empty()) return reasons;
    const int total = questionLineCount(q);
    if (total > kLongQuestionLines)
        reasons.push_back("question and choices longer than " + std::to_string(kLongQuestionLines) + " lines (" +
                          std::to_string(total) + " lines: " + std::to_string(textLines) + " of text, " +
                          std::to_string(total - textLines) + " of choices)");
    return reasons;
}

bool fitsRecords(const LongQuestion& q) {
    if (q.text.size() > static_cast<size_t>(kQuestionLines) || q.choices.size() > static_cast<size_t>(kChoices))
        return false;
    for (size_t k = 0; k < q.text.size(); ++k) {
        if (q.text[k].size() > kQuestionLineWidth) return false;
        // The printed test ends a question at a second or third line that
        // begins with two blanks.
        if (k > 0 && q.text[k].compare(0, 2, "  ") == 0) return false;
    }
    return std::all_of(q.choices.begin(), q.choices.end(),
                       [](const std::string& c) { return c.size() <= kChoiceTextWidth; });
}

std::string cutWithEllipsis(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    const size_t room = width - 3;
    size_t cut = room;
    // A word is cut only when no blank lies in the last quarter of the room.
    size_t blank = text.rfind(' ', room);
    if (blank != std::string::npos && blank >= room - room / 4) cut = blank;
    return withoutTrailingBlanks(std::string_view(text).substr(0, cut)) + "...";
}

BankQuestion recordsOf(const LongQuestion& q, int correctChoice) {
    BankQuestion bank;
    const bool whole = fitsRecords(q);
    std::vector<std::string> lines;
    for (const std::string& line : q.text) {
        // A cut record is read by programs that know nothing of layout: no
        // indentation, no empty line that the printed test would stop at.
        std::string shown = whole ? line : withoutBlanks(line);
        if (!whole && shown.empty()) continue;
        lines.push_back(std::move(shown));
    }
    if (lines.size() > static_cast<size_t>(kQuestionLines)) {
        lines.resize(kQuestionLines);
        lines.back() = cutWithEllipsis(lines.back() + "...", kQuestionLineWidth);
    }
    for (size_t k = 0; k < lines.size(); ++k) bank.question.textLine(static_cast<int>(k + 1)) = lines[k];
    for (size_t k = 0; k < q.choices.size() && k < static_cast<size_t>(kChoices); ++k)
        bank.answer.choiceLine(static_cast<int>(k + 1)) =
            std::string(1, static_cast<char>('A' + k)) + ") " + cutWithEllipsis(q.choices[k], kChoiceTextWidth);
    bank.answer.correctChoice = static_cast<std::int16_t>(correctChoice);
    // Blank-filled to the record's widths, as every reader expects.
    bank.question = QuestionRecord::decode(bank.question.encode());
    bank.answer = AnswerRecord::decode(bank.answer.encode());
    return bank;
}
