// The whole paper loop as a teacher runs it: `certprep-bank paper` prints
// two versions with shuffled choices, the class fills in the sheets, the
// scanner turns them a little, and `certprep-bank grade` reads them back
// with the class roster: each version's score with names, a gradebook, the
// scores in the score log once however often it runs, and item analysis
// that names each item and counts its marks in version A's letters.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "files/records.h"
#include "grading/scans.h"
#include "paper/paper_record.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/pdf_reading.h"

namespace {

// The path to the built binary is shell-quoted so it can be pasted into command lines.
const std::string kBank = shellQuote(std::string(CERTPREP_BINARY_DIR) + "/certprep-bank");

struct Student {
    int version;            // 0 for A, 1 for B
    std::string number;
    std::string answers;    // '=' the key's letter, '-' nothing, else that letter
};

// The record `paper` keeps of its one test in this directory.
PaperRecord onlyRecord(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/papers"))
        if (e.path().extension() == ".txt") found.push_back(e.path().filename().string());
    EXPECT_EQ(found.size(), 1u);
    auto record = DecodePaperRecord(dir.read("papers/" + found.at(0)));
    EXPECT_TRUE(record);
    return record.value_or(PaperRecord{});
}

// Text is split at '\n' only, so a CRLF file keeps its '\r' at the end of each line, which the
// item-row pattern below expects.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(PaperToGrades, PrintedVersionsFilledScannedAndGraded) {
    TempDir dir;
    // The example bank is imported as subject NET.
    ASSERT_EQ(runCommand(kBank + " import " + shellQuote(std::string(CERTPREP_SOURCE_DIR) + "/examples/network.txt") +
                         " -s NET -t Networking >/dev/null")
                  .status,
              0);
    // Twelve NET questions are printed in two versions with shuffled choices; seed 11 makes the
    // shuffle repeatable.
    ASSERT_EQ(runCommand("CERTPREP_PAPER=a4 " + kBank +
                         " paper NET:12 --versions 2 --shuffle-choices --seed 11 --title 'Unit 3' -o exam.pdf >/dev/null")
                  .status,
              0);
    PaperRecord record = onlyRecord(dir);
    ASSERT_EQ(record.versions.size(), 2u);
    ASSERT_EQ(record.items.size(), 12u);
    EXPECT_EQ(record.title, "Unit 3");
    // Answer sheets are found by their heading text, and their page numbers count from 1.
    auto pages = pdfLayoutPages("exam.pdf");
    std::vector<int> sheetPages;
    for (size_t p = 0; p < pages.size(); ++p)
        if (pages[p].find("ANSWER SHEET") != std::string::npos) sheetPages.push_back(static_cast<int>(p) + 1);
    ASSERT_EQ(sheetPages.size(), 2u);

    // The roster is separated by semicolons. Bob's name is quoted because it holds a comma, the
    // third name begins with '=', and Dee Roe hands in no sheet.
    dir.write("class.csv", "Student number;Name;Email\n10000001;Ann Lee;ann@school.example\n"
                           "10000002;\"Bob, Jr.\";bob@school.example\n10000003;=cmd|' /C calc'!A0;cy@school.example\n"
                           "30000009;Dee Roe;dee@school.example\n");
    // The first two students copy their key and score 12; the third gets the key for 6 questions
    // and leaves the rest blank; the fourth has a number the roster lacks.
    const Student students[] = {
        {0, "10000001", "============"},
        {1, "10000002", "============"},
        {0, "10000003", "======------"},
        {1, "20000004", "ABCABCABCABC"},
    };
    // These are the names as the output CSV writes them: Bob's quoted because of its comma, the
    // '=' name with a leading apostrophe so a spreadsheet shows it as text, and none for an
    // unknown number.
    const char* names[] = {"Ann Lee", "\"Bob, Jr.\"", "'=cmd|' /C calc'!A0", ""};
    const char* emails[] = {"ann@school.example", "bob@school.example", "cy@school.example", ""};
    std::mt19937 random(3);
    std::vector<cv::Mat> scansOut;
    std::string expectedCsv = "file,page,version,student,name,right,questions,percent,answers,flags,Email\n";
    std::string book = "ID number,Full name,Email,Unit 3 (out of 12)\r\n";
    std::vector<std::string> bookRows(5);
    int page = 0, expectedRight = 0;
    for (size_t n = 0; n < 4; ++n) {
        const Student& s = students[n];
        const SheetCode& code = record.versions[static_cast<size_t>(s.version)];
        // Only the bubbles of each question's choices are on the sheet.
        SheetLayout layout = LayoutAnswerSheet(Paper::A4, 12, code.choices);
        scans::Page sheet{scans::renderPdfPage("exam.pdf", sheetPages[static_cast<size_t>(s.version)], 200), 200 / 72.0};
        ASSERT_FALSE(sheet.grey.empty());
        std::string answers;
        for (size_t q = 0; q < 12; ++q) {
            char a = s.answers[q] == '=' ? code.key[q] : s.answers[q];
            // A letter beyond a question's choices, such as 'C' on a two-choice question, becomes
            // 'A' so that a bubble exists for it; the expected answers use the same letter.
            if (a != '-' && a - 'A' >= layout.choices[q]) a = 'A';
            answers += a;
            if (a != '-') scans::markBubble(sheet, layout.questions[q][a - 'A'], scans::Stroke::Filled, random);
        }
        for (size_t c = 0; c < s.number.size(); ++c)
            scans::markBubble(sheet, layout.studentDigits[c][s.number[c] - '0'], scans::Stroke::Filled, random);
        scansOut.push_back(scans::capture(sheet.grey, {page % 2 ? 2.0 : -1.5, 0, 4}));
        int right = 0;
        for (size_t q = 0; q < 12; ++q) right += answers[q] == code.key[q];
        expectedRight += right;
        char percent[16];
        // The percentage has one decimal, so 6 of 12 gives 50.0.
        std::snprintf(percent, sizeof percent, "%.1f", 100.0 * right / 12);
        // The expected row ends with the roster's Email column after empty flags.
        expectedCsv += "class.pdf," + std::to_string(++page) + "," + static_cast<char>('A' + s.version) + "," +
                       s.number + "," + names[n] + "," + std::to_string(right) + ",12," + percent + "," + answers +
                       ",," + emails[n] + "\n";
        // Each gradebook row holds number, name, email and score, and ends with CRLF.
        bookRows[n] = s.number + "," + names[n] + "," + emails[n] + "," + std::to_string(right) + "\r\n";
    }
    ASSERT_TRUE(scans::writeScan("class.pdf", scansOut, scans::FileType::Pdf, 200));
    // The roster's order, the student without a sheet, then the number the roster lacks.
    book += bookRows[0] + bookRows[1] + bookRows[2] + "30000009,Dee Roe,dee@school.example,\r\n" +
            "20000004,,," + bookRows[3].substr(bookRows[3].rfind(',') + 1);

    // --record adds each score to test.sco.
    const std::string grade = kBank + " grade class.pdf --roster class.csv --csv grades.csv --gradebook book.csv "
                                      "--report-csv items.csv --report items.pdf --record";
    CommandResult r = runCommand(grade + " 2>said.txt");
    EXPECT_EQ(r.status, 1) << dir.read("said.txt");   // a number the roster lacks is one to look at
    EXPECT_EQ(r.output, "4 scores added to test.sco\n4 sheets graded, 0 skipped, 0 with marks to look at\n");
    EXPECT_EQ(dir.read("said.txt"), "class.pdf page 4: student 20000004 is not on the roster\n"
                                    "no sheet from 30000009 Dee Roe\n");
    EXPECT_EQ(dir.read("grades.csv"), expectedCsv);
    EXPECT_EQ(dir.read("book.csv"), book);

    // Graded again, the same sheets are not recorded again.
    std::string log = dir.read("test.sco");
    // The score log holds fixed-length records, one per graded sheet.
    ASSERT_EQ(log.size(), 4 * ScoreRecord::kLength);
    // A second run adds nothing, and the log stays byte for byte the same.
    r = runCommand(grade + " 2>/dev/null");
    EXPECT_EQ(r.output, "0 scores added to test.sco, 4 recorded before\n"
                        "4 sheets graded, 0 skipped, 0 with marks to look at\n");
    EXPECT_EQ(dir.read("test.sco"), log);
    ScoreRecord first = ScoreRecord::decode(std::string_view(log).substr(0, ScoreRecord::kLength));
    // The taker's name is padded to 20 characters and the subject to 8.
    EXPECT_EQ(first.takerName, fixedWidth("Ann Lee", 20));
    EXPECT_EQ(first.subjectName, "Unit 3  ");
    EXPECT_EQ(first.questionCount, 12);
    EXPECT_EQ(first.scorePercent, 100);
    std::string scores = runCommand(kBank + " scores").output;
    EXPECT_NE(scores.find("Ann Lee               Unit 3        12   12  100    0"), std::string::npos) << scores;
    // With no roster name, the student number stands as the taker.
    EXPECT_NE(scores.find("20000004              Unit 3"), std::string::npos) << scores;

    // Per item, in version A's numbers and letters: its text, where each
    // version asked it, the key, and every sheet's mark counted once.
    auto rows = lines(dir.read("items.csv"));
    // There is one header row plus one row per item.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0], "test,title,item,number,versions,text,sheets,right,difficulty,discrimination,key,bank_key,"
                       "A,B,C,D,E,blank,several,flags\r");
    int rightTotal = 0;
    // The capture groups are: 1 test id; 2 bank item; 3 number in version A; 4 positions per
    // version; 5 text, plain or quoted; 6 right, out of 4 sheets; 7 key in A's letters; 8 bank
    // key; 9 to 13 counts for A to E, empty where a question lacks that choice; 14 blank; 15
    // several.
    std::regex row(R"(([0-9A-F]{8}),Unit 3,(\d+),(\d+),(A\d+ B\d+),([^,]+|"[^"]*"),4,(\d),[0-9.]*,-?[0-9.]*,([A-E]),([A-E]),(\d*),(\d*),(\d*),(\d*),(\d*),(\d),(\d),.*\r)");
    for (size_t k = 1; k < rows.size(); ++k) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(rows[k], m, row)) << rows[k];
        EXPECT_EQ(std::stoi(m[3]), static_cast<int>(k)) << "in version A's order: " << rows[k];
        // The bank item number in m[2] counts from 1 into record.items.
        const PaperItem& item = record.items[static_cast<size_t>(std::stoi(m[2]) - 1)];
        EXPECT_NE(m[5].str().find(item.firstLine.substr(0, 20)), std::string::npos) << rows[k];
        EXPECT_EQ(m[7].str()[0], record.versions[0].key[k - 1]) << "version A's key letter: " << rows[k];
        // Each sheet counts once, in a letter, blank or several, so the counts add up to 4.
        int marked = std::stoi(m[14]) + std::stoi(m[15]);
        for (int c = 9; c <= 13; ++c) marked += m[c].str().empty() ? 0 : std::stoi(m[c]);
        EXPECT_EQ(marked, 4) << rows[k];
        // The count under the key letter must equal the number right.
        EXPECT_EQ(std::stoi(m[9 + (m[7].str()[0] - 'A')]), std::stoi(m[6])) << "the key's count: " << rows[k];
        rightTotal += std::stoi(m[6]);
    }
    // Rights summed over items must equal the students' scores summed.
    EXPECT_EQ(rightTotal, expectedRight);
    std::string report = runCommand("pdftotext -layout items.pdf -").output;
    EXPECT_NE(report.find("Unit 3"), std::string::npos) << report;
    EXPECT_NE(report.find("4 sheets, 12 questions"), std::string::npos) << report;
    EXPECT_NE(report.find(record.items[0].firstLine.substr(0, 30)), std::string::npos) << report;
    EXPECT_NE(report.find("Numbers and letters as version A printed them"), std::string::npos) << report;
}

}  // namespace
