// The PDF as a teacher hands it out, read back with poppler: margins that
// every printer keeps, the chosen paper, the footer, no pages the form
// feeds left blank, and the gradable answer sheet drawn where the layout
// says, its QR code read back with zxing from a real rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "paper/sheet_code.h"
#include "paper/written_printout.h"
#include "pdf/printout_pdf.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/pdf_reading.h"

namespace {

struct Box {
    int page;
    double left, top, right, bottom;
    std::string text;
};

std::vector<Box> boxesOf(const std::string& pdf) {
    std::string html = runCommand("pdftotext -bbox " + shellQuote(pdf) + " -").output;
    std::vector<Box> boxes;
    int page = 0;
    std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::istringstream in(html);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            boxes.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return boxes;
}

std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// A written test of `count` questions as certprep prints it: question
// pages, the answer sheet and the key, whose right answers run A, B, C...
std::string writtenTestStream(int count, std::string* key) {
    MemoryPrinter sink;
    FaultRule faults;
    Printer printer(sink, faults);
    WrittenKey values{};
    for (int n = 1; n <= count; ++n) {
        QuestionRecord q{padded("Question number " + std::to_string(n), 65), padded("", 65), padded("", 65)};
        AnswerRecord a{padded("A) one", 60), padded("B) two", 60), padded("C) three", 60), padded("D) four", 60),
                       padded("E) five", 60), static_cast<std::int16_t>(1 + (n - 1) % 5)};
        printQuestionBlock(printer, static_cast<float>(n), q, a);
        if (n % 6 == 0) printer.printText("\f", true);
        values[static_cast<size_t>(n)] = a.correctChoice;
        *key += static_cast<char>('A' + (n - 1) % 5);
    }
    printAnswerSheet(printer);
    printAnswerKey(printer, values);
    return sink.bytes();
}

}  // namespace

// Whatever the paper, nothing is drawn within 12 mm of an edge, the page
// is the paper asked for, and each page's footer names the test, the date
// and the page.
TEST(PrintReadyPdf, KeepsMarginsAndFootsEveryPage) {
    // A full page of full lines, then one line on a second page.
    std::string stream;
    for (int line = 0; line < 66; ++line) stream += std::string(80, 'W') + "\r\n";
    stream += "last";
    const struct {
        Paper paper;
        const char* size;
        double width, height;
    } cases[] = {{Paper::A4, "(A4)", 595.276, 841.89}, {Paper::Letter, "(letter)", 612, 792}};
    for (const auto& c : cases) {
        TempDir dir;
        std::string problem;
        ASSERT_TRUE(renderPrintoutPdf({PrintoutPart{stream, "Networking, Security   2026-12-13", std::nullopt}},
                                      c.paper, "out.pdf", &problem))
            << problem;
        std::string info = runCommand("pdfinfo out.pdf").output;
        EXPECT_NE(info.find(c.size), std::string::npos) << info;
        EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
        const double margin = 12 * 72 / 25.4;
        for (const Box& b : boxesOf("out.pdf")) {
            EXPECT_GE(b.left, margin) << b.text;
            EXPECT_GE(b.top, margin) << b.text;
            EXPECT_LE(b.right, c.width - margin) << b.text;
            EXPECT_LE(b.bottom, c.height - margin) << b.text;
        }
        auto pages = pdfLayoutPages("out.pdf");
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NE(pages[0].find(std::string(80, 'W')), std::string::npos) << "whole lines, not cut";
        EXPECT_TRUE(std::regex_search(pages[0], std::regex("Networking, Security +2026-12-13 +page 1 of 2")))
            << pages[0];
        EXPECT_TRUE(std::regex_search(pages[1], std::regex("Networking, Security +2026-12-13 +page 2 of 2")))
            << pages[1];
        std::string fonts = runCommand("pdffonts out.pdf").output;
        EXPECT_NE(fonts.find("Helvetica"), std::string::npos) << fonts;
    }
}

// The written test's PDF: the blank page between the last question page
// and the sheet is gone, the sheet is the gradable one with only the
// test's rows, and the key stays as the printer prints it.
TEST(PrintReadyPdf, DrawsTheGradableSheetInPlaceOfThePrintedOne) {
    TempDir dir;
    std::string key;
    std::string stream = writtenTestStream(12, &key);   // a multiple of six leaves a blank page
    SheetCode code{"5EED1234", 'A', key, {}, {}};
    std::string problem;
    ASSERT_TRUE(renderPrintoutPdf({PrintoutPart{stream, "Networking", SheetPrint{code, "Networking"}}}, Paper::A4,
                                  "test.pdf", &problem))
        << problem;
    auto pages = pdfLayoutPages("test.pdf");
    ASSERT_EQ(pages.size(), 4u) << "two question pages, the sheet and the key";
    const std::string& sheet = pages[2];
    for (const char* word : {"ANSWER SHEET", "VERSION A", "NAME:", "DATE:", "TEST:", "STUDENT NUMBER"})
        EXPECT_NE(sheet.find(word), std::string::npos) << word << "\n" << sheet;
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(std::regex_search(sheet, std::regex("(^|\\s)" + std::to_string(n) + "\\) +A +B +C +D +E")))
            << n << "\n" << sheet;
    EXPECT_EQ(sheet.find("13)"), std::string::npos) << "only the test's rows\n" << sheet;
    EXPECT_TRUE(std::regex_search(pages[3], std::regex(R"(\b1\) \* +\. +\. +\. +\.)"))) << pages[3];
    EXPECT_TRUE(std::regex_search(pages[3], std::regex(R"(150\) \. +\. +\. +\. +\.)"))) << pages[3];
    EXPECT_EQ(qrTextOnPage("test.pdf", 3, 150), EncodeSheetCode(code));
}

// Every bubble's letter or digit stands at the centre the layout gives,
// so the grader, reading the layout, looks where the ink is.
TEST(PrintReadyPdf, BubblesStandWhereTheLayoutSays) {
    for (Paper paper : {Paper::A4, Paper::Letter}) {
        for (int count : {1, 40, 150}) {
            TempDir dir;
            std::string key;
            std::string stream = writtenTestStream(count, &key);
            SheetCode code{"ID", 'C', key, {}, {}};
            // The largest code there is (every item moved, every question's
            // choices shuffled) still reads at the lowest resolution a scan has.
            for (int n = count; n >= 1 && count == 150; --n) {
                code.item.push_back(n);
                code.choiceOrder.push_back(n % 2 ? "EDCBA" : "BCAED");
            }
            std::string problem;
            ASSERT_TRUE(renderPrintoutPdf({PrintoutPart{stream, "", SheetPrint{code, "T"}}}, paper, "t.pdf", &problem));
            // The sheet is the page before the key, the last one.
            auto boxes = boxesOf("t.pdf");
            int sheetPage = boxes.back().page - 1;
            std::map<std::pair<long, long>, std::string> found;
            for (const Box& b : boxes)
                if (b.page == sheetPage && b.text.size() == 1)
                    found[{std::lround((b.left + b.right) / 2), std::lround((b.top + b.bottom) / 2)}] = b.text;
            SheetLayout layout = LayoutAnswerSheet(paper, count);
            auto expectAt = [&](const Bubble& bubble) {
                // The glyph's box centre lies within a point of the bubble's.
                bool seen = false;
                for (long dx = -1; dx <= 1 && !seen; ++dx)
                    for (long dy = -1; dy <= 1 && !seen; ++dy) {
                        auto at = found.find({std::lround(bubble.centre.x) + dx, std::lround(bubble.centre.y) + dy});
                        seen = at != found.end() && at->second == std::string(1, bubble.label);
                    }
                EXPECT_TRUE(seen) << bubble.label << " at " << bubble.centre.x << "," << bubble.centre.y << " with "
                                  << count << (paper == Paper::A4 ? " on A4" : " on Letter");
            };
            for (const auto& row : layout.questions)
                for (const Bubble& b : row) expectAt(b);
            for (const auto& column : layout.studentDigits)
                for (const Bubble& b : column) expectAt(b);
            EXPECT_EQ(qrTextOnPage("t.pdf", sheetPage, 150), EncodeSheetCode(code)) << count;
        }
    }
}

// A printer file kept from earlier holds tests whose codes nobody knows;
// each answer sheet is still drawn gradable, with the key its own key page
// shows, and the pages of each test keep their order.
TEST(PrintReadyPdf, APrinterFileGetsGradableSheetsFromItsOwnKeys) {
    TempDir dir;
    std::string firstKey, secondKey;
    std::string stream = writtenTestStream(12, &firstKey) + writtenTestStream(7, &secondKey);
    PrintoutPart part{stream, "printer.prn", std::nullopt, true};
    std::string problem;
    ASSERT_TRUE(renderPrintoutPdf({part}, Paper::Letter, "file.pdf", &problem)) << problem;
    auto pages = pdfLayoutPages("file.pdf");
    ASSERT_EQ(pages.size(), 8u) << "each test: two question pages, its sheet and its key";
    const struct {
        int page;
        std::string key;
    } sheets[] = {{3, firstKey}, {7, secondKey}};
    for (const auto& s : sheets) {
        auto code = DecodeSheetCode(qrTextOnPage("file.pdf", s.page, 150));
        ASSERT_TRUE(code) << "page " << s.page;
        EXPECT_EQ(code->key, s.key) << "page " << s.page;
        EXPECT_NE(pages[static_cast<size_t>(s.page - 1)].find("STUDENT NUMBER"), std::string::npos);
        EXPECT_NE(pages[static_cast<size_t>(s.page)].find("150)"), std::string::npos) << "the key as printed";
    }
    EXPECT_EQ(pages[6].find(std::to_string(8) + ")"), std::string::npos) << "only the second test's 7 rows\n"
                                                                        << pages[6];
}
