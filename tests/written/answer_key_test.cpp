// The end of a written test: the key's overstrike, the fault rule before
// and after the first key, the job handed to a spooler, the PDF, and whole
// tests run from the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/terminal/printer_file.h"
#include "support/command.h"
#include "written/written_fixture.h"
#include "written/written.h"

using namespace written;

namespace {

std::vector<std::string> pdfsIn(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".pdf") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The PDF's pages as a reader extracts them, each run of blanks made one:
// where the text stands is the renderer's business, what it says is ours.
std::vector<std::string> pdfPages(const std::string& pdf) {
    std::string text = runCommand("pdftotext -layout " + shellQuote(pdf) + " -").output;
    std::vector<std::string> pages(1);
    for (char c : text) {
        if (c == '\f')
            pages.emplace_back();
        else if (c != ' ' || (!pages.back().empty() && pages.back().back() != ' '))
            pages.back() += c;
    }
    pages.pop_back();  // after the last page's form feed
    return pages;
}

bool has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

// The program's steps from the main menu, as RunProgram takes them, until
// Quit. Every written test's printed records are noted at its set-ups.
std::vector<std::vector<Printed>> runFromMenu(Harness& h) {
    std::vector<std::vector<Printed>> tests;
    for (Step step = Step::MainMenu; step != Step::Quit;) {
        Step next = RunStep(h.run, step);
        if (step == Step::PrepareTest && h.run.writtenMode == 1) {
            if (h.run.printedCount == 0) tests.emplace_back();
            float wanted = std::min(h.run.questionsWanted, static_cast<float>(WholeQuestions(h.run)));
            for (int q = 1; q <= wanted; ++q)
                tests.back().push_back(questionOf(h.run.chosenFile, static_cast<int>(h.run.questionOrder[q])));
        }
        step = next;
    }
    for (auto& t : tests)
        if (t.size() > 150) t.resize(150);
    return tests;
}

// A sink whose printouts a spooler refuses only once the job is handed over.
class RefusingSpooler : public MemoryPrinter {
public:
    bool endJob() override { return false; }
    std::string problem() const override { return "printer: spooler lpr failed"; }
};

}  // namespace

TEST(PrintAnswerKey, MarksTheRightChoiceStruckTwiceAndSkipsDamagedValues) {
    Harness h;
    h.run.answerKey[1] = 1;
    h.run.answerKey[51] = 7;  // damaged: neither number nor pattern
    h.run.answerKey[101] = 5;
    h.run.answerKey[50] = 3;
    h.run.answerKey[100] = 2;
    h.run.answerKey[150] = 4;
    ASSERT_EQ(PrintAnswerKey(h.run), Step::MainMenu);
    const std::string& bytes = h.printer.bytes();
    ASSERT_EQ(bytes.substr(0, 10), "\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(bytes.substr(10, 79), "  1) *\b*  .  .  .  ." + std::string(37, ' ') + "101) .  .  .  .  *\b*\r\n");
    const std::string row50 = " 50) .  .  *\b*  .  .         100) .  *\b*  .  .  .          150) .  .  .  *\b*  .\r\n";
    EXPECT_NE(bytes.find(row50), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 6 - row50.size()), row50 + "\f\r\n\f\r\n");
    EXPECT_EQ(h.io.printer.column(), 1);
    for (float v : h.run.answerKey) ASSERT_EQ(v, 0);
}

// Before the first key a printer fault ends the program; from the key on,
// faults anywhere are skipped and the program goes on.
TEST(PrintAnswerKey, PrinterFaultsEndTheRunOnlyBeforeTheFirstKey) {
    {
        Harness h;  // off line from the first question
        writeSubject(h, "A", 2);
        h.printer.offline = true;
        EXPECT_THROW(runWrittenTest(h, {{"A", 0}}), Fault);
        EXPECT_FALSE(h.io.faults.skipFaults);
    }
    {
        Harness h;  // off line at the answer sheet
        writeSubject(h, "A", 2);
        h.run.writtenMode = 1;
        prepareSubject(h, "A", 0);
        h.keys.type("N");
        ASSERT_EQ(PrintQuestionSheets(h.run), Step::PrintAnswerSheet);
        h.printer.offline = true;
        EXPECT_THROW(PrintAnswerSheet(h.run), Fault);
    }
    {
        Harness h;  // off line at the key: it runs to its end all the same
        writeSubject(h, "A", 2);
        h.run.writtenMode = 1;
        prepareSubject(h, "A", 0);
        h.keys.type("N");
        ASSERT_EQ(PrintQuestionSheets(h.run), Step::PrintAnswerSheet);
        ASSERT_EQ(PrintAnswerSheet(h.run), Step::PrintAnswerKey);
        h.printer.offline = true;
        ASSERT_EQ(PrintAnswerKey(h.run), Step::MainMenu);
        EXPECT_TRUE(h.io.faults.skipFaults);
        EXPECT_EQ(h.printer.bytes(), questionPages(printedOf("A", 2, 2)) + answerSheet());
        for (float v : h.run.answerKey) ASSERT_EQ(v, 0);

        // A whole later test with the printer still off line runs through.
        h.keys.type("N");
        EXPECT_EQ(runWrittenTest(h, {{"A", 0}}), Step::MainMenu);
        EXPECT_EQ(h.screen.text(12, 26, 38), "Do you want to add to this test (Y/N)?");
        EXPECT_TRUE(h.keys.exhausted());
    }
}

TEST(PrintAnswerKey, AfterTheFirstKeyABadRecordReadIsSkipped) {
    Harness h;
    writeSubject(h, "A", 3);
    h.keys.type("N");
    ASSERT_EQ(runWrittenTest(h, {{"A", 0}}), Step::MainMenu);
    h.printer.clear();

    h.run.writtenMode = 1;
    h.run.printedCount = 0;
    prepareSubject(h, "A", 0);
    h.run.questionOrder[2] = 0;  // record 0: the read is dropped
    h.keys.type("N");
    Step step = PrintQuestionSheets(h.run);
    while (step != Step::MainMenu) step = RunStep(h.run, step);
    // The question before is printed and keyed again under the new number.
    std::vector<Printed> printed = {questionOf("A", 3), questionOf("A", 3), questionOf("A", 1)};
    EXPECT_EQ(h.printer.bytes(), wholeTest(printed));
}

TEST(PrintAnswerKey, RefusedJobIsToldOnTheScreen) {
    Harness h;
    RefusingSpooler spooler;
    h.io.printer.setSink(spooler);
    writeSubject(h, "A", 2);
    h.keys.type("N");
    h.keys.type(" ");  // read the note
    ASSERT_EQ(runWrittenTest(h, {{"A", 0}}), Step::MainMenu) << h.screen.dump();
    EXPECT_TRUE(h.keys.exhausted());
    EXPECT_EQ(h.screen.row(14), "The printer did not take this test: printer: spooler lpr failed");
    EXPECT_EQ(h.screen.text(16, 34, 13), "Press Any Key");
    EXPECT_EQ(spooler.bytes(), wholeTest(printedOf("A", 2, 2)));
    EXPECT_EQ(pdfsIn(h.dir).size(), 1u);  // the PDF is there all the same
}

TEST(PrintAnswerKey, SpoolerGetsOneJobPerTestAndItsFailureIsSeen) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing spooler" : "working spooler");
        Harness h;
        FilePrinter spooler(fails ? "|cat >>spooled.prn; exit 3" : "|cat >>spooled.prn");
        h.io.printer.setSink(spooler);
        writeSubject(h, "A", 1);
        h.keys.type(fails ? "N N " : "NN");
        ASSERT_EQ(runWrittenTest(h, {{"A", 0}}), Step::MainMenu) << h.screen.dump();
        ASSERT_EQ(runWrittenTest(h, {{"A", 0}}), Step::MainMenu) << h.screen.dump();
        EXPECT_TRUE(h.keys.exhausted());
        EXPECT_EQ(h.screen.text(14, 1, 35), fails ? "The printer did not take this test:" : std::string(35, ' '));
        // Each job was ended before the next began, so both are complete.
        std::string one = wholeTest(printedOf("A", 1, 1));
        EXPECT_EQ(h.dir.read("spooled.prn"), one + one);
    }
}

TEST(PrintAnswerKey, FinishedTestLeavesAPdfOfItsOwnPrintout) {
    Harness h;
    writeSubject(h, "A", 7);
    h.keys.type("N");
    ASSERT_EQ(runWrittenTest(h, {{"A", 2}}), Step::MainMenu);
    h.keys.type("N");
    ASSERT_EQ(runWrittenTest(h, {{"A", 0}}), Step::MainMenu);
    // Both ended in the same second of the fake clock.
    ASSERT_EQ(pdfsIn(h.dir), (std::vector<std::string>{"written-test-20260314-093000-2.pdf",
                                                       "written-test-20260314-093000.pdf"}));

    std::vector<std::string> first = pdfPages("written-test-20260314-093000.pdf");
    ASSERT_EQ(first.size(), 3u);  // questions, sheet, key: the blank pages the form feeds eject are left out
    EXPECT_TRUE(has(first[0], "1. Question A 7")) << first[0];
    EXPECT_TRUE(has(first[0], "2. Question A 6"));
    EXPECT_FALSE(has(first[0], "3."));
    // The gradable sheet, with a row for each printed question and no more.
    EXPECT_TRUE(has(first[1], "ANSWER SHEET")) << first[1];
    EXPECT_TRUE(has(first[1], "VERSION A")) << first[1];
    EXPECT_TRUE(has(first[1], "1) A B C D E")) << first[1];
    EXPECT_TRUE(has(first[1], "2) A B C D E")) << first[1];
    EXPECT_FALSE(has(first[1], "3)")) << first[1];
    EXPECT_TRUE(has(first[1], "TEST: A")) << "the test's subject on its TEST line\n" << first[1];
    // The struck asterisk reads once; question 3 was not printed.
    EXPECT_TRUE(has(first[2], "1) . . * . . 51) . . . . . 101) . . . . .")) << first[2];
    EXPECT_TRUE(has(first[2], "2) . * . . . 52)"));
    EXPECT_TRUE(has(first[2], "3) . . . . . 53)"));
    EXPECT_TRUE(has(first[2], "page 3 of 3")) << first[2];

    // The second test's PDF holds only its own printout.
    std::vector<std::string> second = pdfPages("written-test-20260314-093000-2.pdf");
    ASSERT_EQ(second.size(), 4u);  // 7 questions: two pages of them
    EXPECT_TRUE(has(second[0], "1. Question A 7"));
    EXPECT_TRUE(has(second[1], "7. Question A 1"));
    EXPECT_TRUE(has(second[2], "7) A B C D E")) << second[2];
    EXPECT_TRUE(has(second[3], "7) . * . . . 57)")) << second[3];
}

TEST(WrittenTestFromTheMenu, TwoTestsInOneRunAndAnAbandonedOne) {
    Harness h;
    h.dir.write("files.lst", "A,Subject A\r\nB,Subject B\r\n");
    writeSubject(h, "A", 4);
    writeSubject(h, "B", 5);
    StartUp(h.run);
    // A: all of A, then 2 of B; an abandoned test of 1 from B; then all of B.
    h.keys.type("21\r\rY2\r2\rN");
    h.keys.type("22\r1\rY\x1b");
    h.keys.type("22\r\rN");
    h.keys.type("6");
    std::vector<std::vector<Printed>> tests = runFromMenu(h);
    ASSERT_EQ(tests.size(), 3u);
    ASSERT_EQ(tests[0].size(), 6u);
    ASSERT_EQ(tests[1].size(), 1u);
    ASSERT_EQ(tests[2].size(), 5u);
    // The second test starts its numbering at 1 on a fresh page with an
    // empty key; the abandoned one's page is filled up first.
    std::string want = wholeTest(tests[0]) + questionPages(tests[1]) + wholeTest(tests[2], 1);
    EXPECT_TRUE(h.printer.bytes() == want) << "got " << h.printer.bytes().size() << " bytes, want " << want.size();
    auto pdfs = pdfsIn(h.dir);
    ASSERT_EQ(pdfs.size(), 2u);  // none for the abandoned test
    EXPECT_TRUE(h.keys.exhausted());
    // Each PDF is named after the subjects of its own test only, on the
    // sheet's TEST line and in the footer.
    std::string all;
    for (const std::string& pdf : pdfs) {
        auto pages = pdfPages(pdf);
        ASSERT_GE(pages.size(), 2u);
        all += pages[pages.size() - 2] + "\f";
    }
    EXPECT_TRUE(has(all, "TEST: Subject A, Subject B")) << all;
    EXPECT_TRUE(has(all, "TEST: Subject B 5")) << all;
    EXPECT_TRUE(has(all, "Subject A, Subject B 2026-03-14 page")) << all;
}

TEST(WrittenTestFromTheMenu, PromptAndLimitStandOverTheSetUpNotice) {
    const struct {
        int held;
        const char* keys;
        int column;
        std::string row12;
    } cases[] = {
        {3, "21\r\r", 26, std::string(23, ' ') + "ReDo you want to add to this test (Y/N)?"},
        {151, "21\r\r", 20, std::string(19, ' ') + "You Can Have Only 150 Questions Per Test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        Harness h;
        h.dir.write("files.lst", "A,Subject A\r\n");
        writeSubject(h, "A", c.held);
        StartUp(h.run);
        h.keys.type(c.keys);
        Step step = Step::MainMenu;
        while (step != Step::PrintQuestionSheets) step = RunStep(h.run, step);
        // The prompt waits for a key; the limit goes on to the answer sheet.
        if (c.held > 150)
            EXPECT_EQ(RunStep(h.run, step), Step::PrintAnswerSheet);
        else
            EXPECT_THROW(RunStep(h.run, step), ScriptExhausted);
        EXPECT_EQ(h.screen.row(12), c.row12) << h.screen.dump();
        EXPECT_EQ(h.screen.colorAt(12, c.column), (Color{14, 1}));
        EXPECT_EQ(h.screen.colorAt(1, 1), (Color{14, 1}));  // nothing cleared
    }
}
