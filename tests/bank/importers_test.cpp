// The three importers on small texts: what each format's rules make of a
// question, and the line and reason of every question they leave out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/formats/formats.h"
#include "platform/cp437.h"

namespace {

// A held question in one line: its stored lines, its choices (each stored
// behind its letter, "A) " to "E) ", which is left out here) and the right
// letter, e.g. "What is 2+2? / 3|4|5 / B". Text is shown as UTF-8.
std::string summary(const BankQuestion& b) {
    std::string out;
    for (int k = 1; k <= 3; ++k) {
        std::string line = trimField(b.question.textLine(k));
        if (line.empty()) continue;
        if (!out.empty()) out += "|";
        out += cp437TextToUtf8(line);
    }
    out += " / ";
    std::vector<std::string> choices = sourceChoicesOf(b.answer);
    for (size_t k = 0; k < choices.size(); ++k) {
        EXPECT_EQ(trimField(b.answer.choiceLine(static_cast<int>(k + 1))), choiceLabel(k) + choices[k]);
        if (k > 0) out += "|";
        out += cp437TextToUtf8(choices[k]);
    }
    return out + " / " + static_cast<char>('A' + b.answer.correctChoice - 1);
}

struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> held;
    std::vector<std::string> skipped;   // "LINE: reason"
};

void expectCases(BankFormat format, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ImportResult r = importQuestions(format, c.input);
        std::vector<std::string> held, skipped;
        for (const ImportedQuestion& q : r.questions) held.push_back(summary(q.bank));
        for (const Diagnostic& d : r.skipped) skipped.push_back(std::to_string(d.line) + ": " + d.reason);
        EXPECT_EQ(held, c.held) << formatName(format) << ": " << c.what;
        EXPECT_EQ(skipped, c.skipped) << formatName(format) << ": " << c.what;
    }
}

const std::string kLong70 = "This question text runs on well past the sixty-five columns of a line";

}  // namespace

TEST(ImportAiken, FollowsTheFormatsRules) {
    expectCases(BankFormat::Aiken, {
        {"two questions, no blank line between, CR LF and a byte-order mark",
         "\xEF\xBB\xBFWhat is 2+2?\r\nA. 3\r\nB. 4\r\nANSWER: B\r\nPick one\r\nA) x\r\nB) y\r\nC) z\r\nANSWER: c\r\n",
         {"What is 2+2? / 3|4 / B", "Pick one / x|y|z / C"}, {}},
        {"every line before the first choice starts a stored line",
         "Look at this:\n  ls -l /etc\nWhat does it list?\nA. files\nB. users\nANSWER: A\n",
         {"Look at this:|ls -l /etc|What does it list? / files|users / A"}, {}},
        {"a long line wraps at a blank", kLong70 + "\nA. a\nB. b\nANSWER: A\n",
         {"This question text runs on well past the sixty-five columns of a|line / a|b / A"}, {}},
        {"a choice must carry the next letter, so 'I.' is question text",
         "Which is true?\nI. it rains\nA. yes\nB. no\nANSWER: A\n", {"Which is true?|I. it rains / yes|no / A"}, {}},
        {"letters of code page 437 are kept", "Café crème?\nA. Ja, über\nB. Año\nANSWER: B\n",
         {"Café crème? / Ja, über|Año / B"}, {}},
        {"typographic quotes and dashes become plain", "\u201CWhy\u201D \u2013 it\u2019s\u2026\nA. a\nB. b\nANSWER: A\n",
         {"\"Why\" - it's... / a|b / A"}, {}},
        {"a missing ANSWER line loses only its own question",
         "First?\nA. a\nB. b\nSecond?\nA. c\nB. d\nANSWER: B\n", {"Second? / c|d / B"}, {"1: no ANSWER line"}},
        {"a question cut off by the end of the file", "Last?\nA. a\n", {}, {"1: no ANSWER line"}},
        {"answers and choices that do not fit",
         "Q1\nA. a\nB. b\nANSWER: E\n\n"
         "Q2\nA. a\nB. b\nC. c\nD. d\nE. e\nF. f\nANSWER: A\n\n"
         "Q3\nA. only\nANSWER: A\n\n"
         "Q4\nA. a\nB. b\nANSWER: AB\n\n"
         "Q5\nA. " + std::string(58, 'x') + "\nB. b\nANSWER: B\n\n"
         "Q6\nA.\nB. b\nANSWER: B\n\n"
         "Q7 " + kLong70 + " " + kLong70 + " " + kLong70 + "\nA. a\nB. b\nANSWER: A\n\n"
         "ANSWER: A\n\n"
         "Q9 is x \u2260 y?\nA. a\nB. b\nANSWER: A\n",
         {},
         {"1: ANSWER E names no choice", "6: more than five choices", "15: fewer than two choices",
          "19: the ANSWER line must name one letter", "24: choice A longer than 57 characters (60 with its letter)",
          "29: choice A is empty", "34: question text longer than three lines", "39: ANSWER line without a question",
          "41: question text: \"\u2260\" (U+2260) has no code page 437 form"}},
        {"a choice of exactly 57 characters fits, 60 with its letter", "Q\nA. " + std::string(57, 'x') + "\nB. b\nANSWER: A\n",
         {"Q / " + std::string(57, 'x') + "|b / A"}, {}},
    });
}

TEST(ImportGift, TakesMultipleChoiceAndDropsTheRest) {
    expectCases(BankFormat::Gift, {
        {"one line, a right and wrong answers", "What is 2+2? {~3 =4 ~5}\n", {"What is 2+2? / 3|4|5 / B"}, {}},
        {"comments, category, title, feedback and general feedback are dropped",
         "// a comment\n$CATEGORY: net/basics\n\n::Q1:: Which port\n// inside\nis HTTP? {\n=80#right\n~21#no, FTP\n"
         "~%-50%23\n####ports\n}\n",
         {"Which port is HTTP? / 80|21|23 / A"}, {}},
        {"html: tags removed, entities decoded, paragraphs joined",
         "[html]<p>One &amp; <b>two</b></p><p>caf&eacute;&nbsp;&#233;</p> {=<i>yes</i> ~&lt;no&gt;}\n",
         {"One & two café é / yes|<no> / A"}, {}},
        {"markup stays as it is without [html]", "[plain]<p>x</p> &amp; {=a ~b}\n", {"<p>x</p> &amp; / a|b / A"}, {}},
        {"escapes and line breaks",
         "a \\= b \\{c\\} \\: \\~ \\# \\\\ d\\nsecond line {=x ~y\\=z}\n",
         {"a = b {c} : ~ # \\ d|second line / x|y=z / A"}, {}},
        {"text after the answers makes a missing word", "The sky is {=blue ~green} today.\n",
         {"The sky is _____ today. / blue|green / A"}, {}},
        {"a full weight marks the right answer", "Q {~%100%yes ~%0%no}\n", {"Q / yes|no / A"}, {}},
        {"a wrong answer makes multiple choice, arrows and all", "Q {=a -> b ~c}\n", {"Q / a -> b|c / A"}, {}},
        {"other kinds of question are skipped, each naming its line",
         "Q1 {T}\n\nQ2 {=Paris =paris}\n\nQ3 {=a -> 1 =b -> 2}\n\nQ4 {#3:0.1}\n\nQ5 {}\n\nJust text\n\n"
         "Q7 {=ok ~ko}\n",
         {"Q7 / ok|ko / A"},
         {"1: not a multiple-choice question (true/false)", "3: not a multiple-choice question (short answer)",
          "5: not a multiple-choice question (matching)", "7: not a multiple-choice question (numerical)",
          "9: not a multiple-choice question (essay)", "11: not a multiple-choice question (description)"}},
        {"multiple choice that cannot be held",
         "Q1 {=a =b ~c}\n\nQ2 {~%50%a ~%50%b ~c}\n\nQ3 {=a ~b\n\nQ4 {~a ~b}\n",
         {},
         {"1: more than one right answer", "3: answer 1 gives partial credit", "5: the answers have no closing }",
          "7: no right answer"}},
    });
}

TEST(ImportCsv, ReadsQuotedFieldsAndSkipsTheHeader) {
    expectCases(BankFormat::Csv, {
        {"header, then a plain row", "question,A,B,C,D,E,answer\r\nWhat is 2+2?,3,4,5,,,b\r\n",
         {"What is 2+2? / 3|4|5 / B"}, {}},
        {"quotes hold commas, doubled quotes and line ends",
         "\"Say \"\"hi\"\", then:\nwhich one?\",\"a, b\",c,,,,A\n", {"Say \"hi\", then:|which one? / a, b|c / A"}, {}},
        {"line numbers count the line ends inside quotes",
         "\"one\ntwo\",a,b,,,,A\nbad row,a,b\n", {"one|two / a|b / A"},
         {"3: expected 7 fields (question, choices A to E, answer), found 3"}},
        {"rows that cannot be held",
         "Q1,a,b,,,,F\nQ2,a,b,,,,D\nQ3,a,,c,,,A\nQ4,\"a\"x,b,,,,A\nQ5,a,b,,,,A\n\"Q6,a,b,,,,A\n",
         {"Q5 / a|b / A"},
         {"1: the answer must be a letter from A to E", "2: answer D names no choice", "3: choice B is empty",
          "4: text after the closing quote of a field", "6: a quoted field is never closed"}},
    });
}
