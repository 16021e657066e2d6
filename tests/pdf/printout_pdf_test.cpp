// The PDF of a printer stream, read back with poppler's pdftotext and
// pdffonts: where each word stands (page, line, column), how many pages
// came out, which fonts are used.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "pdf/printout_pdf.h"
#include "support/command.h"
#include "support/harness.h"

namespace {

struct Word {
    int page, line, column;
    std::string text;
    bool operator==(const Word&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Word& w) {
    return out << "(" << w.page << "," << w.line << "," << w.column << ",\"" << w.text << "\")";
}

std::string render(const std::string& stream, Paper paper = Paper::A4) {
    std::string problem;
    EXPECT_TRUE(renderPrintoutPdf(stream, paper, "out.pdf", &problem)) << problem;
    return "out.pdf";
}

// Lines and columns of the stream's grid as the PDF places it on A4.
std::vector<Word> wordsOf(const std::string& pdf) {
    const PrintoutGeometry g = printoutGeometry(Paper::A4);
    std::string html = runCommand("pdftotext -bbox " + shellQuote(pdf) + " -").output;
    std::vector<Word> words;
    int page = 0;
    std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::istringstream in(html);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch m;
        if (std::regex_search(line, m, word)) {
            int column = static_cast<int>(std::lround((std::stod(m[1]) - g.left) / g.columnWidth)) + 1;
            int row = static_cast<int>((std::stod(m[2]) - g.top) / g.linePitch) + 1;
            // The footer stands below the grid.
            if (row > 66) continue;
            words.push_back({page, row, column, m[3]});
        }
    }
    return words;
}

std::string layoutText(const std::string& pdf) {
    return runCommand("pdftotext -layout " + shellQuote(pdf) + " -").output;
}

int pageCount(const std::string& pdf) {
    std::string text = layoutText(pdf);
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

std::string fontsOf(const std::string& pdf) {
    return runCommand("pdffonts " + shellQuote(pdf)).output;
}

}  // namespace

TEST(PrintoutPdf, PutsEachCharacterWhereTheCarriageStood) {
    const std::string fill65(65, '\n');
    const struct {
        const char* what;
        std::string stream;
        std::vector<Word> words;
    } cases[] = {
        {"CR LF line ends and an empty line", "ABC\r\n\r\n   DEF\r\n", {{1, 1, 1, "ABC"}, {1, 3, 4, "DEF"}}},
        {"CR alone returns to column 1", "abc\r   def", {{1, 1, 1, "abcdef"}}},
        {"LF alone keeps the column", "ab\ncd", {{1, 1, 1, "ab"}, {1, 2, 3, "cd"}}},
        {"a backspace stops at column 1", "\b\bZ", {{1, 1, 1, "Z"}}},
        {"80 columns fit, the 81st starts a line",
         std::string(80, 'x') + "y", {{1, 1, 1, std::string(80, 'x')}, {1, 2, 1, "y"}}},
        {"66 lines to a page", fill65 + "L66\r\nL67", {{1, 66, 1, "L66"}, {2, 1, 1, "L67"}}},
        {"a form feed starts a page", "one\f\r\ntwo", {{1, 1, 1, "one"}, {2, 2, 1, "two"}}},
        {"words keep their columns",
         "  1. What is it?\r\n       Choice  A", {{1, 1, 3, "1."}, {1, 1, 6, "What"}, {1, 1, 11, "is"},
                                                  {1, 1, 14, "it?"}, {1, 2, 8, "Choice"}, {1, 2, 16, "A"}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        EXPECT_EQ(wordsOf(render(c.stream)), c.words) << c.what;
    }
}

TEST(PrintoutPdf, CountsPagesLikePaperOutOfThePrinter) {
    const struct {
        const char* what;
        std::string stream;
        int pages;
    } cases[] = {
        {"an empty stream", "", 1},
        {"a trailing form feed ejects the page and opens none", "A\r\n\f\r\n", 1},
        {"the empty page between two form feeds is not drawn", "A\r\n\f\r\n\f\r\nB", 2},
        {"nor a blank page before text", "\f\r\nB\r\n", 1},
        {"a stream of form feeds alone is one blank page", "\f\f\f", 1},
        {"67 lines run onto a second page", "A" + std::string(66, '\n') + "X", 2},
    };
    for (const auto& c : cases) {
        TempDir dir;
        EXPECT_EQ(pageCount(render(c.stream)), c.pages) << c.what;
    }
}

TEST(PrintoutPdf, EmptyStreamIsAValidPageOfTheChosenPaper) {
    const struct {
        Paper paper;
        const char* size;
    } cases[] = {{Paper::A4, "595.276 x 841.89 pts (A4)"}, {Paper::Letter, "612 x 792 pts (letter)"}};
    for (const auto& c : cases) {
        TempDir dir;
        std::string info = runCommand("pdfinfo " + shellQuote(render("", c.paper))).output;
        EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
        EXPECT_NE(info.find(c.size), std::string::npos) << info;
    }
}

TEST(PrintoutPdf, SameCharacterStruckTwiceIsBold) {
    TempDir dir;
    std::string pdf = render(".  *\b*  .\r\n");
    EXPECT_NE(fontsOf(pdf).find("Courier-Bold"), std::string::npos) << fontsOf(pdf);
    EXPECT_EQ(wordsOf(pdf), (std::vector<Word>{{1, 1, 1, "."}, {1, 1, 4, "*"}, {1, 1, 7, "."}}));

    TempDir plainDir;
    std::string plain = render(".  *  .\r\n");
    EXPECT_EQ(fontsOf(plain).find("Courier-Bold"), std::string::npos) << fontsOf(plain);
}

TEST(PrintoutPdf, DifferentCharactersStruckTogetherAreBothDrawn) {
    TempDir dir;
    std::string pdf = render("xO\b/y\r\n");
    auto words = wordsOf(pdf);
    EXPECT_NE(std::find(words.begin(), words.end(), Word{1, 1, 1, "xOy"}), words.end()) << ::testing::PrintToString(words);
    EXPECT_NE(std::find(words.begin(), words.end(), Word{1, 1, 2, "/"}), words.end()) << ::testing::PrintToString(words);
    EXPECT_EQ(fontsOf(pdf).find("Courier-Bold"), std::string::npos);
}

TEST(PrintoutPdf, MapsCodePage437ToTheFontOrAStandIn) {
    const struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"\x82t\x82", "été"},             // Latin letters keep their accents
        {"\x9a\xa4\xe1", "Üñß"},
        {"\xf8\xf1\xab", "°±½"},
        {"\x9f", "ƒ"},                    // outside Latin-1, still in the font
        {"\xc9\xcd\xbb", "+=+"},          // box drawing becomes ASCII lines
        {"\xb3\xb0\xe3", "|#p"},          // lines, shades and Greek letters
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string text = layoutText(render(c.bytes + "\r\n"));
        EXPECT_EQ(text.substr(0, text.find('\n')), c.shown) << "bytes of " << c.shown;
    }
}

TEST(PrintoutPdf, ReportsAPathItCannotWrite) {
    TempDir dir;
    std::string problem;
    EXPECT_FALSE(renderPrintoutPdf("text\r\n", Paper::A4, "no-such-folder/out.pdf", &problem));
    EXPECT_NE(problem.find("no-such-folder/out.pdf"), std::string::npos) << problem;
}

TEST(PrintoutPdf, ReplacesAnOlderPdf) {
    TempDir dir;
    render(std::string("first\r\n"));
    render(std::string("second\r\n"));
    EXPECT_EQ(wordsOf("out.pdf"), (std::vector<Word>{{1, 1, 1, "second"}}));
    EXPECT_FALSE(dir.exists("out.pdf.tmp"));
}

TEST(PrintoutPdf, WritesStraightIntoADeviceOrPipe) {
    TempDir dir;
    ASSERT_EQ(runCommand("mkfifo pipe").status, 0);
    CommandResult reader;
    std::thread drain([&] { reader = runCommand("cat pipe"); });
    std::string problem;
    EXPECT_TRUE(renderPrintoutPdf("piped\r\n", Paper::A4, "pipe", &problem)) << problem;
    drain.join();
    EXPECT_EQ(reader.output.rfind("%PDF-", 0), 0u);
    EXPECT_FALSE(dir.exists("pipe.tmp"));
}
