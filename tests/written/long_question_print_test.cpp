// Long questions in a written test: every line printed in the shape of
// the others, and no page past its 66 lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/subject_pair.h"
#include "paper/written_printout.h"
#include "written/written_fixture.h"

using namespace written;

namespace {

// Eight lines of text and eight rows of choices: 19 lines with the empty
// ones, so three to a page.
LongQuestion Longest(int i) {
    std::vector<std::string> text;
    for (int k = 1; k <= 8; ++k) text.push_back("Question " + std::to_string(i) + " line " + std::to_string(k));
    return {text, {std::to_string(i) + std::string(199, 'a'), std::string(200, 'b')}};
}

std::vector<std::string> PagesOf(const std::string& stream) {
    std::vector<std::string> pages;
    size_t at = 0;
    for (size_t end; (end = stream.find(kPageBreak, at)) != std::string::npos; at = end + 3)
        pages.push_back(stream.substr(at, end - at));
    pages.push_back(stream.substr(at));
    return pages;
}

int LinesOf(const std::string& page) {
    int lines = 0;
    for (size_t at = 0; (at = page.find(kLineEnd, at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

}  // namespace

TEST(LongQuestionPrint, PrintsEveryLineInTheShapeOfTheOthers) {
    MemoryPrinter sink;
    FaultRule faults;
    Printer printer(sink, faults);
    const std::string choice = "a sentence long enough to take two lines of a choice on the printed page";
    printQuestionBlock(printer, 7, LongQuestion{{"First line", "  indented code", "", "Last line"}, {choice, "short"}});
    auto rows = choiceLines(choice);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(sink.bytes(), std::string("  7. First line\r\n") + "       indented code\r\n" + "     \r\n" +
                                "     Last line\r\n" + "\r\n" + "       A) " + rows[0] + "\r\n" + "          " + rows[1] +
                                "\r\n" + "       B) short\r\n" + "\r\n" + "\r\n");
    EXPECT_EQ(questionBlockLines(LongQuestion{{"First line", "  indented code", "", "Last line"}, {choice, "short"}}),
              10);
}

TEST(LongQuestionPrint, AQuestionThatWouldNotFitStartsTheNextPage) {
    ASSERT_EQ(questionBlockLines(Longest(1)), 19);
    Harness h;
    std::vector<QuestionRecord> qs;
    std::vector<AnswerRecord> as;
    std::vector<LongEntry> entries;
    // Records 1 to 7 long, 8 to 10 fitting their records.
    for (int i = 1; i <= 10; ++i) {
        BankQuestion b = i <= 7 ? recordsOf(Longest(i), 1) : recordsOf({{"Short " + std::to_string(i)}, {"a", "b"}}, 2);
        qs.push_back(b.question);
        as.push_back(b.answer);
        if (i <= 7) entries.push_back({i, recordPairHash(b.question.encode(), b.answer.encode()), Longest(i)});
    }
    h.writeSubject("L", qs, as);
    h.run.writtenMode = 1;
    h.run.printedCount = 0;
    prepareSubject(h, "L", 0);
    h.run.longEntries = entries;
    h.keys.type("N");
    for (Step step = Step::PrintQuestionSheets; step != Step::MainMenu;) step = RunStep(h.run, step);

    const std::string stream = h.printer.bytes();
    const std::string questions = stream.substr(0, stream.find("ANSWER SHEET"));
    auto pages = PagesOf(questions);
    // Printed from record 10 down: three short ones (9 lines each) and two
    // long ones fill 65 lines, the next long one starts a page, which
    // three fill; the answer sheet's form feed ends the last.
    ASSERT_EQ(pages.size(), 4u) << questions;
    for (const std::string& page : pages) EXPECT_LE(LinesOf(page), kPrintedPageLines) << page;
    EXPECT_EQ(LinesOf(pages[0]), 3 * 9 + 2 * 19);
    EXPECT_EQ(LinesOf(pages[1]), 3 * 19);
    EXPECT_EQ(LinesOf(pages[2]), 2 * 19);
    EXPECT_EQ(pages[3], "");
    for (int i = 1; i <= 7; ++i)
        for (const std::string& line : Longest(i).text) EXPECT_NE(questions.find(line + "\r\n"), std::string::npos) << line;
}
