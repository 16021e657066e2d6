// The printer stream of a written test, piece by piece: question blocks,
// the answer sheet and the answer key, as certprep prints them at the end
// of a written test and certprep-bank prints them for each version of a
// paper test. Printed through the printer model, so that the bytes are the
// same whichever program prints them.
#pragma once

#include <array>

#include "files/limits.h"
#include "files/long_question.h"
#include "files/records.h"
#include "platform/printer.h"

// The number through "###", ". ", the question's lines up to the first
// that begins with two blanks, an empty line, the five choice lines and
// two empty lines.
void printQuestionBlock(Printer& printer, float number, const QuestionRecord& question, const AnswerRecord& answer);

// A long question the same way: the number, every line of its text, an
// empty line, each choice on the lines it needs (those after the first
// under its text, clear of the letter) and two empty lines.
void printQuestionBlock(Printer& printer, float number, const LongQuestion& question);

// Lines a question block takes on the page.
int questionBlockLines(const QuestionRecord& question);
int questionBlockLines(const LongQuestion& question);

// The lines of a printed page, and the questions a page holds at most.
constexpr int kPrintedPageLines = 66;
constexpr int kQuestionsPerPage = 6;

// How full the page of question blocks being printed is.
struct PageFill {
    int questions = 0;
    int lines = 0;
};

// One question onto the page: a question that would run past the page's
// lines starts the next one, and the sixth ends its page. Six questions
// that fit their records always fit a page, so a test of them prints as
// it always has. `whole` is a long question's text, else nullptr.
void printQuestionOnPage(Printer& printer, PageFill& page, float number, const QuestionRecord& question,
                         const AnswerRecord& answer, const LongQuestion* whole);

// The form feed that opens it, the title, NAME, DATE and TEST, the
// heading and 50 rows of three groups of bubbles, and the closing form feed.
void printAnswerSheet(Printer& printer);

// The key entry of group k (1 to 3) for question n with key value v
// (0 for none, 1 to 5 for A to E), without ending the line. A damaged
// value prints nothing; the next entry tabs to its own group.
void printKeyEntry(Printer& printer, int k, int n, float v);

// A written test's key: entry n is question n's value, entry 0 is not used.
using WrittenKey = std::array<float, kMaxWrittenQuestions + 1>;

// Five empty lines, the 50 rows of the key for questions 1 to 150 and two
// form feeds.
void printAnswerKey(Printer& printer, const WrittenKey& key);
