// Whole written tests, byte for byte: question blocks, page breaks across
// subjects, the 150-question limit, the answer sheet and the key.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "written/written_fixture.h"

using namespace written;

namespace {

std::vector<std::string> linesOf(const std::string& stream) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = stream.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(stream.substr(at, end - at));
    return out;
}

std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// Where two streams first part, for a readable failure.
std::string firstDifference(const std::string& got, const std::string& want) {
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    std::ostringstream s;
    s << "streams differ at byte " << i << " of " << got.size() << " (expected " << want.size() << ")\n got: "
      << got.substr(i < 40 ? 0 : i - 40, 120) << "\nwant: " << want.substr(i < 40 ? 0 : i - 40, 120);
    return s.str();
}

}  // namespace

TEST(PrintQuestionSheets, BlocksHaveOneTwoOrThreeQuestionLines) {
    Harness h;
    writeSubject(h, "S", 3);
    h.keys.type("N");
    ASSERT_EQ(runWrittenTest(h, {{"S", 0}}), Step::MainMenu);
    std::vector<std::string> lines = linesOf(h.printer.bytes());
    // Record 3 first: its second line starts with one blank only, so all
    // three lines print.
    std::vector<std::string> want = {
        "  1. " + padded("Question S 3", 65),
        "     " + padded("goes on S 3", 65),
        "     " + padded(" and ends S 3", 65),
        "",
        "       " + padded("Alpha S 3", 60),
        "       " + padded("Bravo S 3", 60),
        "       " + padded("Charlie S 3", 60),
        "       " + padded("Delta S 3", 60),
        "       " + padded("Echo S 3", 60),
        "",
        "",
        // A third line that starts with two blanks is not printed.
        "  2. " + padded("Question S 2", 65),
        "     " + padded(" goes on S 2", 65),
        "",
    };
    ASSERT_GE(lines.size(), want.size() + 16);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "line " << i + 1;
    // A second line that starts with two blanks ends the question, though
    // the third holds text.
    EXPECT_EQ(lines[21], "  3. " + padded("Question S 1", 65));
    EXPECT_EQ(lines[22], "");
    EXPECT_EQ(lines[23], "       " + padded("Alpha S 1", 60));
    EXPECT_EQ(lines[30], "\f");  // then the answer sheet
    EXPECT_EQ(lines[31], "ANSWER SHEET" + std::string(52, ' ') + "NAME:");
    EXPECT_EQ(h.printer.bytes(), wholeTest(printedOf("S", 3, 3)));
}

// A whole written test over one or more subjects, the prompt answered by
// the keys typed; the printout compared byte for byte.
TEST(PrintQuestionSheets, WholeTestsPrintByteForByte) {
    struct Subject {
        const char* name;
        int held;
        float wanted;  // 0: all
    };
    const struct {
        const char* what;
        std::vector<Subject> subjects;
        const char* keys;
        bool limitReached;
    } cases[] = {
        {"one subject, all", {{"A", 3, 0}}, "N", false},
        {"fewer than held", {{"A", 5, 2}}, "n", false},
        {"page break inside the second subject", {{"A", 4, 0}, {"B", 5, 0}}, "yN", false},
        {"a multiple of six leaves an empty page", {{"A", 6, 0}}, "N", false},
        {"two full pages from two subjects", {{"A", 7, 0}, {"B", 5, 0}}, "Y\x1b", false},
        {"no questions still prints sheet and key", {{"E", 0, 0}}, "N", false},
        {"more asked than held prints what is held", {{"A", 3, 10}}, "N", false},
        {"200 held, all wanted", {{"L", 200, 0}}, "", true},
        {"150 then a further subject", {{"L", 150, 0}, {"B", 5, 0}}, "Y", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        std::vector<std::pair<std::string, float>> subjects;
        std::vector<Printed> printed;
        for (const auto& s : c.subjects) {
            writeSubject(h, s.name, s.held);
            subjects.push_back({s.name, s.wanted});
            int wanted = s.wanted == 0 || s.wanted > s.held ? s.held : static_cast<int>(s.wanted);
            for (auto& p : printedOf(s.name, s.held, wanted)) printed.push_back(p);
        }
        if (printed.size() > 150) printed.resize(150);
        if (*c.keys) h.keys.type(c.keys);
        ASSERT_EQ(runWrittenTest(h, subjects), Step::MainMenu) << h.screen.dump();
        EXPECT_TRUE(h.keys.exhausted());
        const std::string want = wholeTest(printed);
        EXPECT_TRUE(h.printer.bytes() == want) << firstDifference(h.printer.bytes(), want);
        if (c.limitReached) {
            EXPECT_EQ(h.screen.text(12, 20, 40), "You Can Have Only 150 Questions Per Test") << h.screen.dump();
            EXPECT_EQ(h.run.printedCount, 151);
        } else {
            EXPECT_EQ(h.screen.text(12, 26, 38), "Do you want to add to this test (Y/N)?") << h.screen.dump();
        }
        for (size_t n = 0; n <= 150; ++n) ASSERT_EQ(h.run.answerKey[n], 0) << "answerKey " << n;
        EXPECT_EQ(h.run.questionsOnPage, 0);
        EXPECT_TRUE(h.io.faults.skipFaults);
    }
}

TEST(PrintQuestionSheets, KeyCollectsTheRightChoicesInPrintedOrder) {
    Harness h;
    writeSubject(h, "A", 4);
    writeSubject(h, "B", 2);
    h.run.writtenMode = 1;
    h.run.printedCount = 0;
    h.run.answerKey[150] = 3;  // left from an abandoned test
    prepareSubject(h, "A", 0);
    h.keys.type("Y");
    ASSERT_EQ(PrintQuestionSheets(h.run), Step::SubjectSelection);
    prepareSubject(h, "B", 0);
    h.keys.type("N");
    ASSERT_EQ(PrintQuestionSheets(h.run), Step::PrintAnswerSheet);
    // Records 4, 3, 2, 1 of A, then 2, 1 of B; the right choice is 1 + i mod 5.
    const float want[] = {0, 5, 4, 3, 2, 3, 2};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(h.run.answerKey[n], want[n]) << "question " << n;
    EXPECT_EQ(h.run.answerKey[150], 0);
    EXPECT_EQ(h.run.printedCount, 6);
    EXPECT_EQ(h.run.questionsOnPage, 0);
}

TEST(PrintQuestionSheets, AbandonedTestLeavesItsPageToBeFilledFirst) {
    Harness h;
    writeSubject(h, "A", 4);
    writeSubject(h, "B", 3);
    h.run.writtenMode = 1;
    h.run.printedCount = 0;
    prepareSubject(h, "A", 0);
    h.keys.type("Y");  // then Escape at the subject list: no sheet, no key
    ASSERT_EQ(PrintQuestionSheets(h.run), Step::SubjectSelection);
    const std::string abandoned = h.printer.bytes();
    h.printer.clear();

    h.keys.type("N");
    ASSERT_EQ(runWrittenTest(h, {{"B", 0}}), Step::MainMenu);
    EXPECT_EQ(abandoned, questionPages(printedOf("A", 4, 4)));
    // Numbering starts at 1 again, but the page of four breaks after two more.
    std::string want = wholeTest(printedOf("B", 3, 3), 4);
    EXPECT_TRUE(h.printer.bytes() == want) << firstDifference(h.printer.bytes(), want);
}
