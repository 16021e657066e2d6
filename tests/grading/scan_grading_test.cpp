// Grading real scans: the answer sheet rendered at 150, 200 and 300 dpi,
// filled by hand, turned, slanted, noisy and compressed, written as PNG,
// JPEG, TIFF and PDF, and graded by the real command. Every mark, the
// version and the student number must come back exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bank/grading/grade.h"
#include "grading/scans.h"
#include "paper/sheet_code.h"
#include "support/harness.h"

namespace {

const char* const kKey = "BADCEABCDEEDCBAABCDEBBCCDDEEAA";

SheetCode testCode() {
    SheetCode code;
    code.testId = "T42";
    code.version = 'B';
    code.key = kKey;
    for (int q = 0; q < 30; ++q) code.item.push_back(30 - q);
    return code;
}

// What a student does to the sheet, and what the grader should read.
struct Filling {
    std::string answers = "BADCEABCDE-DCBAABCDEBBCCDDEE*A";   // q11 only a light mark, q29 two marks
    std::string student = "20261213";
    std::string flags = "q11A q17D";                      // the light mark, and an erased first choice
};

void fillSheet(scans::Page& page, const SheetLayout& layout, const Filling& f, std::mt19937& random) {
    for (size_t q = 0; q < f.answers.size(); ++q) {
        char a = f.answers[q];
        if (a >= 'A' && a <= 'E') scans::markBubble(page, layout.questions[q][a - 'A'], scans::Stroke::Filled, random);
    }
    scans::markBubble(page, layout.questions[10][0], scans::Stroke::Light, random);
    scans::markBubble(page, layout.questions[16][3], scans::Stroke::Erased, random);
    scans::markBubble(page, layout.questions[28][0], scans::Stroke::Filled, random);
    scans::markBubble(page, layout.questions[28][2], scans::Stroke::Filled, random);
    for (size_t c = 0; c < f.student.size(); ++c)
        scans::markBubble(page, layout.studentDigits[c][f.student[c] - '0'], scans::Stroke::Filled, random);
    // Pencil that strays outside the bubbles: under the header, and down
    // between two columns of questions.
    scans::pencilLine(page, {80, 238}, {500, 241});
    double gap = layout.questions[0][4].centre.x + 10;
    scans::pencilLine(page, {gap, 250}, {gap + 4, 420});
}

std::vector<std::string> csvLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct ScanCase {
    int dpi;
    Paper paper;
    scans::Capture how;
    scans::FileType type;
    const char* name;
};

// Each case's sheet filled the same way, scanned its way, and graded in
// one run of the command: every row must read the same marks.
void expectEveryMarkRead(const std::vector<ScanCase>& cases) {
    TempDir dir;
    SheetCode code = testCode();
    Filling filling;
    std::mt19937 random(7);
    for (const ScanCase& c : cases) {
        scans::Page page = scans::printedSheet(code, c.dpi, c.paper);
        ASSERT_FALSE(page.grey.empty()) << c.name;
        fillSheet(page, LayoutAnswerSheet(c.paper, 30), filling, random);
        ASSERT_TRUE(scans::writeScan(c.name, {scans::capture(page.grey, c.how)}, c.type, c.dpi)) << c.name;
    }
    GradeOptions options;
    for (const ScanCase& c : cases) options.scans.push_back(c.name);
    std::ostringstream out, err;
    int status = runGrade(options, out, err);
    auto lines = csvLines(out.str());
    ASSERT_EQ(lines.size(), cases.size() + 1) << out.str() << err.str();
    EXPECT_EQ(lines[0], "file,page,version,student,name,right,questions,percent,answers,flags");
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(lines[k + 1], std::string(cases[k].name) + ",1,B," + filling.student + ",,28,30,93.3," +
                                    filling.answers + "," + filling.flags)
            << cases[k].name;
    EXPECT_EQ(status, kGradeProblems) << err.str();
}

TEST(GradeScans, FlatbedScansFrom150To600DpiTurnedAndCompressed) {
    expectEveryMarkRead({
        {150, Paper::A4, {0, 0, 0}, scans::FileType::Png, "flat.png"},
        {200, Paper::A4, {3, 0, 6}, scans::FileType::Jpeg, "turned.jpg"},
        {300, Paper::A4, {-5, 0, 4}, scans::FileType::Tiff, "turned-back.tif"},
        {150, Paper::A4, {-2, 0, 8}, scans::FileType::Pdf, "scanner.pdf"},
        {600, Paper::A4, {-1, 0, 3}, scans::FileType::Png, "fine.png"},
    });
}

TEST(GradeScans, PhonePhotosLetterPaperAndSheetsTheWrongWayRound) {
    expectEveryMarkRead({
        {200, Paper::A4, {1.5, 0.04, 5}, scans::FileType::Jpeg, "phone.jpg"},
        {200, Paper::A4, {-3, 0.06, 5, 0.5}, scans::FileType::Jpeg, "phone-lamp.jpg"},
        {200, Paper::Letter, {2, 0, 5}, scans::FileType::Jpeg, "letter.jpg"},
        {200, Paper::A4, {178, 0, 5}, scans::FileType::Png, "upside-down.png"},
        {150, Paper::Letter, {1, 0, 4, 0, true}, scans::FileType::Jpeg, "landscape.jpg"},
    });
}

}  // namespace
