// The whole paper loop as a teacher runs it: `certprep-bank paper` prints
// two versions with shuffled choices, the class fills in the sheets, the
// scanner turns them a little, and `certprep-bank grade` reads them back,
// reports each version's score and counts the bank's choices per item.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "grading/scans.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/pdf_reading.h"

namespace {

const std::string kBank = shellQuote(std::string(CERTPREP_BINARY_DIR) + "/certprep-bank");

// The right letters of a key page, question by question: "N) .  *  .  .  .".
std::string keyOf(const std::string& page) {
    std::map<int, char> letters;
    std::regex row(R"((\d+)\)\s*([.*])\s+([.*])\s+([.*])\s+([.*])\s+([.*]))");
    for (std::sregex_iterator m(page.begin(), page.end(), row), end; m != end; ++m)
        for (int k = 0; k < 5; ++k)
            if ((*m)[2 + k] == "*") letters[std::stoi((*m)[1])] = static_cast<char>('A' + k);
    std::string key;
    for (const auto& [n, letter] : letters) key += letter;
    return key;
}

struct Student {
    int version;            // 0 for A, 1 for B
    std::string number;
    std::string answers;    // '=' the key's letter, '-' nothing, else that letter
};

TEST(PaperToGrades, PrintedVersionsFilledScannedAndGraded) {
    TempDir dir;
    ASSERT_EQ(runCommand(kBank + " import " + shellQuote(std::string(CERTPREP_SOURCE_DIR) + "/examples/network.txt") +
                         " -s NET -t Networking >/dev/null")
                  .status,
              0);
    ASSERT_EQ(runCommand("CERTPREP_PAPER=a4 " + kBank +
                         " paper NET:12 --versions 2 --shuffle-choices --seed 11 -o exam.pdf >/dev/null")
                  .status,
              0);
    auto pages = pdfLayoutPages("exam.pdf");
    std::vector<int> sheetPages;
    std::vector<std::string> keys;
    for (size_t p = 0; p + 1 < pages.size(); ++p)
        if (pages[p].find("ANSWER SHEET") != std::string::npos) {
            sheetPages.push_back(static_cast<int>(p) + 1);
            keys.push_back(keyOf(pages[p + 1]));
        }
    ASSERT_EQ(sheetPages.size(), 2u);
    ASSERT_EQ(keys[0].size(), 12u) << pages[static_cast<size_t>(sheetPages[0])];
    ASSERT_EQ(keys[1].size(), 12u);

    const Student students[] = {
        {0, "10000001", "============"},
        {1, "10000002", "============"},
        {0, "10000003", "======------"},
        {1, "20000004", "ABCDEABCDEAB"},
    };
    SheetLayout layout = LayoutAnswerSheet(Paper::A4, 12);
    std::mt19937 random(3);
    std::vector<cv::Mat> scansOut;
    std::string expectedCsv = "file,page,version,student,right,questions,answers,flags\n";
    int page = 0, expectedRight = 0;
    for (const Student& s : students) {
        const std::string& key = keys[static_cast<size_t>(s.version)];
        scans::Page sheet{scans::renderPdfPage("exam.pdf", sheetPages[static_cast<size_t>(s.version)], 200), 200 / 72.0};
        ASSERT_FALSE(sheet.grey.empty());
        std::string answers;
        for (size_t q = 0; q < 12; ++q) {
            char a = s.answers[q] == '=' ? key[q] : s.answers[q];
            answers += a;
            if (a != '-') scans::markBubble(sheet, layout.questions[q][a - 'A'], scans::Stroke::Filled, random);
        }
        for (size_t c = 0; c < s.number.size(); ++c)
            scans::markBubble(sheet, layout.studentDigits[c][s.number[c] - '0'], scans::Stroke::Filled, random);
        scansOut.push_back(scans::capture(sheet.grey, {page % 2 ? 2.0 : -1.5, 0, 4}));
        int right = 0;
        for (size_t q = 0; q < 12; ++q) right += answers[q] == key[q];
        expectedRight += right;
        expectedCsv += "class.pdf," + std::to_string(++page) + "," + static_cast<char>('A' + s.version) + "," + s.number +
                       "," + std::to_string(right) + ",12," + answers + ",\n";
    }
    ASSERT_TRUE(scans::writeScan("class.pdf", scansOut, scans::FileType::Pdf, 200));

    CommandResult r = runCommand(kBank + " grade class.pdf --csv grades.csv --report-csv items.csv --report items.pdf");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "4 sheets graded, 0 skipped, 0 with marks to look at\n");
    EXPECT_EQ(dir.read("grades.csv"), expectedCsv);

    // Per item, the bank's right choice is the same on both versions, and
    // every sheet's marks are counted once.
    std::istringstream items(dir.read("items.csv"));
    std::string line;
    std::getline(items, line);
    int rows = 0, rightTotal = 0;
    std::regex row(R"(([^,]+),(\d+),4,(\d),[0-9.]+,-?[0-9.]+,(\d),(\d),(\d),(\d),(\d),(\d),0,([A-E]))");
    while (std::getline(items, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << line;
        int marked = 0;
        for (int k = 4; k <= 9; ++k) marked += std::stoi(m[k]);
        EXPECT_EQ(marked, 4) << line;
        EXPECT_EQ(std::stoi(m[3 + 1 + (m[10].str()[0] - 'A')]), std::stoi(m[3])) << "the right choice's count: " << line;
        rightTotal += std::stoi(m[3]);
        ++rows;
    }
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(rightTotal, expectedRight);
    std::string report = runCommand("pdftotext -layout items.pdf -").output;
    EXPECT_NE(report.find("4 sheets, 12 questions"), std::string::npos) << report;
}

}  // namespace
