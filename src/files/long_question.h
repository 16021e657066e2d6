// Questions longer than their records: how a question's text is laid out
// in lines, whether it fits its question and answer records or only the
// longer limits, and the leading part of a long question that its records
// keep for programs that know nothing of the rest. All text here is in the
// stored code page; nothing here touches a file.
#pragma once

#include <string>
#include <vector>

#include "files/records.h"

struct BankQuestion;

// A line as its author broke it. Preformatted text (code, a listing) keeps
// its indentation and is never joined to the lines around it.
struct AuthoredLine {
    std::string text;
    bool preformatted = false;
};

// A question's whole text: its laid-out lines and each choice whole,
// without the letter the records put before it.
struct LongQuestion {
    std::vector<std::string> text;
    std::vector<std::string> choices;

    bool operator==(const LongQuestion&) const = default;
};

// Greedy wrapping at blanks into lines of at most `width` characters. The
// blanks at a break are dropped, so no line after the first begins with a
// blank (the printed test takes a line that begins with two for an empty
// one). A word longer than a line is cut.
std::vector<std::string> wrapText(const std::string& text, size_t width);

// The text's lines: each authored line wrapped on its own while that keeps
// within `maxLines`; else the plain lines that follow one another are run
// together first, so that the breaks give way before the text is refused.
// Blank lines at either end go.
std::vector<std::string> layoutQuestionText(const std::vector<AuthoredLine>& authored, int maxLines);

// The rows a choice takes after its letter; an empty choice takes one.
std::vector<std::string> choiceLines(const std::string& choice);
// Rows of text and choices together.
int questionLineCount(const LongQuestion& question);

// Every limit a long question breaks, each naming the limit and how far it
// goes past it; empty when it can be held.
std::vector<std::string> longLimitProblems(const LongQuestion& question);

// Whether the records hold the question whole: three lines of text that
// the printed test reads as they stand, and choices that fit behind their
// letters.
bool fitsRecords(const LongQuestion& question);

// The records of a question: the question itself when it fits them; for a
// long question the leading part another program can still make sense of,
// the first three lines of the text and each choice's first characters,
// every part that was cut ending in "...". The right choice as given.
BankQuestion recordsOf(const LongQuestion& question, int correctChoice);

// `text` in at most `width` characters; when it is longer, its start and
// "...", cut at a blank where one lies near the end.
std::string cutWithEllipsis(const std::string& text, size_t width);
