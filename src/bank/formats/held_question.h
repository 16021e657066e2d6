// A question as an outside format gives it (UTF-8 text, any number of
// choices and right answers) and the same question as the bank holds it:
// three 65-character lines, five 60-character choices and one right
// choice, in the stored code page. Every importer hands its questions to
// holdQuestion, so the rules of what fits are the same for every format;
// the exporters go the other way with sourceLinesOf and sourceChoicesOf.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/long_question.h"
#include "files/subject_pair.h"

struct SourceQuestion {
    int line = 0;                      // where the question starts in its file
    std::vector<std::string> text;     // lines the author broke; each wraps on its own
    std::vector<std::string> choices;
    std::vector<int> right;            // 1-based indices of the choices marked right
    // Lines indented as code or preformatted text: the author's breaks are
    // part of the meaning and are never reflowed.
    bool preformatted = false;
};

struct HeldQuestion {
    std::optional<BankQuestion> held;
    std::vector<std::string> reasons;  // every reason it cannot be held, when it is not
};

// The author's line breaks are kept when the text fits with them, and the
// text is reflowed as one paragraph when it fits only without them (text
// pasted from a page with hard breaks), unless it is preformatted. Choices
// that all carry their own letters in order ("a) ...", "b) ...") lose them,
// since the record puts its own in front.
HeldQuestion holdQuestion(const SourceQuestion& source);
// The same up to the limits of a long question: one that fits its records
// is held exactly as holdQuestion holds it; one that does not is held with
// its whole text (preformatted lines keeping their indentation) beside the
// leading part the records keep.
HeldQuestion holdLongQuestion(const SourceQuestion& source);

// Whether a line of text starts with a blank or a tab: code and
// preformatted text do, prose hardly ever.
bool isIndented(std::string_view line);

// UTF-8 text in the stored code page: tabs become blanks, typographic
// quotes, dashes and the ellipsis their ASCII forms where the code page
// lacks them. Nullopt, with the reason, when a character has no form there
// or the text is not UTF-8.
std::optional<std::string> toBankText(const std::string& utf8, std::string* reason);

// The question text as an exporter should write it, one entry per line it
// must break: a single line when wrapping that line gives the stored
// layout back, else the stored lines as they stand. Stored code page,
// trailing blanks removed.
std::vector<std::string> sourceLinesOf(const QuestionRecord& question);
// The same for a question that may be long: its whole text when it is.
std::vector<std::string> sourceLinesOf(const BankQuestion& bank);
// The letter that stands before choice k (from 0) in the answer record:
// "A) " to "E) ". Screens and printouts show choice lines as stored and add
// no letters of their own, so the record carries them, as the question
// editor writes them.
std::string choiceLabel(size_t k);

// The choices up to the last one that is not blank, without their letters.
std::vector<std::string> sourceChoicesOf(const AnswerRecord& answer);
// Every choice of a long question, whole; else those of its answer record.
std::vector<std::string> sourceChoicesOf(const BankQuestion& bank);

// Leading and trailing blanks and tabs removed.
std::string trimBlanks(std::string_view text);
