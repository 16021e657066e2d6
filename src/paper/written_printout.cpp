// A written test's printout. The key strikes the right choice's asterisk
// twice, so it comes out bold, and a backspace keeps every pattern 13
// columns wide.
#include "paper/written_printout.h"

namespace {

// The index is the key value: 0 prints no asterisk, and 1 to 5 put the doubled asterisk under A to
// E.
constexpr const char* kKeyPatterns[] = {
    ".  .  .  .  .",     "*\b*  .  .  .  .", ".  *\b*  .  .  .", ".  .  *\b*  .  .",
    ".  .  .  *\b*  .", ".  .  .  .  *\b*",
};
// The choices stand three columns apart, so kLetters lines up over each bubble.
constexpr const char* kBubbles = "O  O  O  O  O";
constexpr const char* kLetters = "A  B  C  D  E";

// A line that starts with two blanks ends the question, whatever follows.
bool isEmptyLine(const std::string& line) { return line.compare(0, 2, "  ") == 0; }

}  // namespace

void printQuestionBlock(Printer& printer, float number, const QuestionRecord& q, const AnswerRecord& answer) {
    printer.printUsing("###", number);
    printer.printText(". ");
    printer.tabTo(6);
    printer.printText(q.textLine1, true);
    if (!isEmptyLine(q.textLine2)) {
        printer.tabTo(6);
        printer.printText(q.textLine2, true);
        if (!isEmptyLine(q.textLine3)) {
            printer.tabTo(6);
            printer.printText(q.textLine3, true);
        }
    }
    printer.lineEnd();
    for (int k = 1; k <= 5; ++k) {
        printer.tabTo(8);
        printer.printText(answer.choiceLine(k), true);
    }
    printer.lineEnd();
    printer.lineEnd();
}

void printQuestionBlock(Printer& printer, float number, const LongQuestion& question) {
    printer.printUsing("###", number);
    printer.printText(". ");
    for (const std::string& line : question.text) {
        printer.tabTo(6);
        printer.printText(line, true);
    }
    printer.lineEnd();
    // Letters follow the choice's place, from 'A'. A choice's later rows start kChoiceLabelWidth
    // past column 8, under its text.
    for (size_t k = 0; k < question.choices.size(); ++k) {
        auto rows = choiceLines(question.choices[k]);
        printer.tabTo(8);
        printer.printText(std::string(1, static_cast<char>('A' + k)) + ") " + rows[0], true);
        for (size_t r = 1; r < rows.size(); ++r) {
            printer.tabTo(8 + static_cast<int>(kChoiceLabelWidth));
            printer.printText(rows[r], true);
        }
    }
    printer.lineEnd();
    printer.lineEnd();
}

// This must count the lines printQuestionBlock writes, or pages overrun. One text line counts 1,
// two count 2 and three count 3. The count then adds one empty line, kChoices choice lines and two
// empty lines.
int questionBlockLines(const QuestionRecord& q) {
    int text = 1;
    if (!isEmptyLine(q.textLine2)) text += isEmptyLine(q.textLine3) ? 1 : 2;
    return text + 1 + kChoices + 2;
}

// Adds the empty line after the text and the two after the choices.
int questionBlockLines(const LongQuestion& q) { return questionLineCount(q) + 3; }

void printQuestionOnPage(Printer& printer, PageFill& page, float number, const QuestionRecord& question,
                         const AnswerRecord& answer, const LongQuestion* whole) {
    const int lines = whole ? questionBlockLines(*whole) : questionBlockLines(question);
    // Only a page that already holds a question is ended. A block taller than the page still
    // prints, and the printer is not sent an endless run of form feeds. At 50 lines, a block of 20
    // lines makes 70 > 66, so a form feed comes first.
    if (page.questions > 0 && page.lines + lines > kPrintedPageLines) {
        printer.printText("\f", true);
        page = {};
    }
    if (whole)
        printQuestionBlock(printer, number, *whole);
    else
        printQuestionBlock(printer, number, question, answer);
    page.lines += lines;
    // The sixth question ends its page even when lines are left, and the count starts over.
    if (++page.questions == kQuestionsPerPage) {
        printer.printText("\f", true);
        page = {};
    }
}

void printAnswerSheet(Printer& printer) {
    printer.printText("\f", true);
    printer.printText("ANSWER SHEET");
    printer.tabTo(65);
    printer.printText("NAME:", true);
    printer.tabTo(65);
    printer.printText("DATE:", true);
    printer.tabTo(65);
    printer.printText("TEST:", true);
    printer.lineEnd();
    // Each heading stands over the bubbles of its group.
    printer.tabTo(6);
    printer.printText(kLetters);
    printer.tabTo(33);
    printer.printText(kLetters);
    printer.tabTo(61);
    printer.printText(kLetters, true);
    // Row r holds questions r, r+50 and r+100 at columns 0, 28 and 56. "###) " takes five columns
    // before the bubbles.
    for (int r = 1; r <= 50; ++r) {
        printer.printUsing("###) ", static_cast<float>(r));
        printer.printText(kBubbles);
        printer.tabTo(28);
        printer.printUsing("###) ", static_cast<float>(r + 50));
        printer.printText(kBubbles);
        printer.tabTo(56);
        printer.printUsing("###) ", static_cast<float>(r + 100));
        printer.printText(kBubbles, true);
    }
    printer.printText("\f", true);
}

void printKeyEntry(Printer& printer, int k, int n, float v) {
    int value = static_cast<int>(v);
    // Only a whole value from 0 to 5 prints. 2.5 or 7 prints nothing.
    if (static_cast<float>(value) != v || value < 0 || value > 5) return;
    // Group k starts at 28k-28, so k = 1, 2, 3 give columns 0, 28 and 56.
    printer.tabTo(28 * k - 28);
    printer.printUsing("###) ", static_cast<float>(n));
    printer.printText(kKeyPatterns[value]);
}

void printAnswerKey(Printer& printer, const WrittenKey& key) {
    for (int i = 0; i < 5; ++i) printer.lineEnd();
    for (int r = 1; r <= 50; ++r) {
        for (int k = 1; k <= 3; ++k) {
            // Row 1 reads key[1], key[51] and key[101], so key[0] is never read.
            int n = r + 50 * (k - 1);
            printKeyEntry(printer, k, n, key[static_cast<size_t>(n)]);
        }
        printer.lineEnd();
    }
    printer.printText("\f", true);
    printer.printText("\f", true);
}
