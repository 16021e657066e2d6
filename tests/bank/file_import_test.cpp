// A file read a piece at a time imports exactly as its whole text does:
// the same questions, the same reasons on the same lines, across pieces,
// in every format and encoding, whatever the pieces cut.
#include <gtest/gtest.h>
#include <iconv.h>

#include "bank/file_import.h"
#include "bank/text_encoding.h"
#include "support/harness.h"

namespace {

std::vector<std::string> lines(const ImportResult& r) {
    std::vector<std::string> out;
    for (const auto& q : r.questions)
        out.push_back(std::to_string(q.line) + " " + trimField(q.bank.question.textLine(1)) + " / " +
                      std::to_string(q.bank.answer.correctChoice));
    for (const auto& d : r.skipped) out.push_back(std::to_string(d.line) + ": " + reasonText(d));
    for (const auto& d : r.warnings) out.push_back(std::to_string(d.line) + ": warning: " + reasonText(d));
    out.push_back("overflow " + std::to_string(r.overflow));
    return out;
}

// Read in pieces of 64 KB below, so that it comes in several; every 97th question is
// broken and every 89th runs long, so that reasons fall across the cuts.
std::string bigAiken(const char* accent) {
    std::string out;
    for (int n = 1; out.size() < 300'000; ++n) {
        out += "Question " + std::to_string(n) + accent + " of a long bank that goes on and on?\n";
        if (n % 89 == 0) out += "It has a second line.\n";
        out += "A. one\nB. two\n";
        if (n % 97 != 0) out += "ANSWER: B\n";
        out += "\n";
    }
    return out;
}

std::string bigGift() {
    std::string out = "$CATEGORY: big\n\n";
    for (int n = 1; out.size() < 300'000; ++n) {
        out += "::Q" + std::to_string(n) + ":: Question " + std::to_string(n) + "? {\n=right\n~wrong\n}\n";
        if (n % 101 != 0) out += "\n";   // some run into the next
        if (n % 103 == 0) out += "Short " + std::to_string(n) + " {=only}\n\n";
    }
    return out;
}

// A header in its own order, semicolons, quoted line breaks and rows that
// cannot come in, over several pieces.
std::string bigCsv() {
    std::string out = "Answer;Question;Option 1;Option 2;Option 3\r\n";
    for (int n = 1; out.size() < 300'000; ++n) {
        if (n % 97 == 0) out += "9;Broken " + std::to_string(n) + ";a;b;c\r\n";
        else if (n % 89 == 0) out += "2;\"Two\r\nlines " + std::to_string(n) + "\";\"x\r\ny\";b;c\r\n";
        else out += std::to_string(1 + n % 3) + ";Question " + std::to_string(n) + " caf\xC3\xA9;a;b;c\r\n";
    }
    return out;
}

// UTF-8 text in another encoding, through iconv as the test's own check.
std::string encoded(const std::string& utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// A question held, one whose clef (U+1D11E: four bytes in UTF-8, a
// surrogate pair in UTF-16) the code page lacks, and one skipped, each kind
// with its line, in every format.
const std::string kAiken = "Caf\u00E9 au lait?\nA. oui\nB. non\nANSWER: A\n\nClef \U0001D11E?\nA. sol\nB. fa\n"
                           "ANSWER: A\n\nBroken \u00E9\nA. x\nANSWER: B\n";
const std::string kCsv = "question,A,B,answer\r\nCaf\u00E9?,oui,non,A\r\n\"Clef\r\n\U0001D11E?\",sol,fa,A\r\n"
                         "Broken,x,,C\r\n";
std::string moodleQuestion(const std::string& text) {
    return "<question type=\"multichoice\">\n<questiontext format=\"plain_text\"><text>" + text +
           "</text></questiontext>\n<answer fraction=\"100\"><text>oui</text></answer>\n"
           "<answer fraction=\"0\"><text>non</text></answer>\n</question>\n";
}
const std::string kMoodle = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + moodleQuestion("Caf\u00E9?") +
                            moodleQuestion("Clef \U0001D11E?") +
                            "<question type=\"shortanswer\"><questiontext><text>Say</text></questiontext></question>\n"
                            "</quiz>\n";

}  // namespace

TEST(FileImport, EveryPieceSizeReadsAsTheWholeFile) {
    TempDir dir;
    const struct {
        const char* file;
        std::string bytes;
        const char* given;      // --encoding
        const char* encoding;   // as the summary names it
    } cases[] = {
        {"utf8.txt", kAiken, "", "UTF-8"},
        {"utf16le.txt", "\xFF\xFE" + encoded(kAiken, "UTF-16LE"), "", "UTF-16LE"},
        {"utf16be.csv", "\xFE\xFF" + encoded(kCsv, "UTF-16BE"), "", "UTF-16BE"},
        {"given.txt", "\xEF\xBB\xBF" + kAiken, "UTF-8", "UTF-8"},
        {"given.csv", encoded(kCsv, "GB18030"), "GB18030", "GB18030"},
        {"bank.xml", kMoodle, "", "UTF-8"},
        {"utf16.xml", "\xFF\xFE" + encoded(kMoodle, "UTF-16LE"), "", "UTF-16LE"},
        {"given.xml", encoded(kMoodle, "GB18030"), "GB18030", "GB18030"},
    };
    for (const auto& c : cases) {
        dir.write(c.file, c.bytes);
        std::string problem;
        auto whole = decodeText(c.bytes, c.given, &problem);
        ASSERT_TRUE(whole) << c.file << ": " << problem;
        BankFormat format = *formatOfFile(c.file);
        auto want = lines(importQuestions(format, whole->utf8));
        std::string all;
        for (const std::string& l : want) all += l + "\n";
        // The reference itself decoded the clef and held the first question.
        EXPECT_NE(all.find("U+1D11E"), std::string::npos) << c.file << "\n" << all;
        EXPECT_EQ(std::count(all.begin(), all.end(), '/'), 1) << c.file << "\n" << all;
        // Pieces of one byte and on cut every sequence and surrogate pair.
        for (size_t piece : {1, 2, 3, 5, 7, 11, 13, 1 << 20}) {
            auto file = importFile(c.file, std::nullopt, c.given, {}, &problem, piece);
            ASSERT_TRUE(file) << c.file << " in pieces of " << piece << ": " << problem;
            EXPECT_EQ(file->encoding, c.encoding) << c.file;
            EXPECT_EQ(lines(file->result), want) << c.file << " in pieces of " << piece;
        }
    }
}

TEST(FileImport, XmlNotWellFormedPastTheFirstPiecesKeepsItsLineAndColumn) {
    TempDir dir;
    std::string text = "<?xml version=\"1.0\"?>\n<quiz>\n";
    while (text.size() < 200'000) text += moodleQuestion("Q?");
    int line = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    text += "<question type=\"multichoice\">\n  <text>a & b</text>\n</question>\n</quiz>\n";
    dir.write("broken.xml", text);
    dir.write("broken16.xml", "\xFF\xFE" + encoded(text, "UTF-16LE"));
    std::string expected = std::to_string(line + 1) + ": column 12: the XML is not well formed: xmlParseEntityRef: no name";
    ImportResult whole = importMoodleXml(text);
    ASSERT_TRUE(whole.unreadable);
    EXPECT_EQ(std::to_string(whole.unreadable->line) + ": " + whole.unreadable->reason, expected);
    for (const char* file : {"broken.xml", "broken16.xml"})
        for (size_t piece : {7, 4096, 1 << 20}) {
            std::string problem;
            auto read = importFile(file, std::nullopt, "", {}, &problem, piece);
            ASSERT_TRUE(read) << problem;
            ASSERT_TRUE(read->result.unreadable) << file << " in pieces of " << piece;
            EXPECT_EQ(std::to_string(read->result.unreadable->line) + ": " + read->result.unreadable->reason, expected)
                << file << " in pieces of " << piece;
            EXPECT_TRUE(read->result.questions.empty());
        }
}

TEST(FileImport, BytesThatAreNoTextAreNamedAtTheirPlaceInTheFile) {
    TempDir dir;
    std::string many(100'000, 'A');
    const struct {
        const char* file;
        std::string bytes;
        const char* given;
        const char* problem;
    } cases[] = {
        // A low surrogate with no high one before it, far into the file.
        {"lone.txt", "\xFF\xFE" + encoded(many, "UTF-16LE") + std::string("\x00\xDC", 2) + encoded("B", "UTF-16LE"), "",
         "lone.txt: byte 200003 is not text in UTF-16LE"},
        // A high surrogate that the file's end cuts off.
        {"cut.txt", "\xFE\xFF" + encoded(many, "UTF-16BE") + "\xD8\x34", "",
         "cut.txt: byte 200003 is not text in UTF-16BE"},
        {"bad.txt", many + "\xFF" + many, "UTF-8", "bad.txt: byte 100001 is not text in UTF-8"},
        {"end.txt", many + "\xE2\x82", "UTF-8", "end.txt: byte 100001 is not text in UTF-8"},
        {"bad.xml", "<quiz>" + many + "\xC3(</quiz>", "UTF-8", "bad.xml: byte 100007 is not text in UTF-8"},
        {"name.txt", "Q?", "NO-SUCH-ENCODING",
         "name.txt: the encoding \"NO-SUCH-ENCODING\" is unknown (iconv -l lists those known)"},
    };
    for (const auto& c : cases) {
        dir.write(c.file, c.bytes);
        for (size_t piece : {7, 1 << 20}) {
            std::string problem;
            EXPECT_FALSE(importFile(c.file, std::nullopt, c.given, {}, &problem, piece)) << c.file;
            EXPECT_EQ(problem, c.problem) << "in pieces of " << piece;
        }
    }
}

TEST(FileImport, XmlIsReadInTheEncodingItsDeclarationOrTheUserNames) {
    TempDir dir;
    auto file = [](const char* encoding, const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n<quiz>\n" + moodleQuestion(text) +
               "</quiz>\n";
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* given;
        const char* encoding;
    } cases[] = {
        {"the declaration names it", file("ISO-8859-1", "Caf\xE9?"), "", "ISO-8859-1"},
        {"the name given wins over the declaration", file("ISO-8859-1", "Caf\xC3\xA9?"), "UTF-8", "UTF-8"},
        {"bytes that are no UTF-8 despite the declaration", file("UTF-8", "Caf\xE9?"), "", "Windows-1252"},
        {"a mark wins over the declaration", "\xFF\xFE" + encoded(file("ISO-8859-1", "Caf\u00E9?"), "UTF-16LE"), "",
         "UTF-16LE"},
        {"a UTF-8 mark too", "\xEF\xBB\xBF" + file("ISO-8859-1", "Caf\xC3\xA9?"), "", "UTF-8"},
    };
    for (const auto& c : cases) {
        dir.write("bank.xml", c.bytes);
        std::string problem;
        auto read = importFile("bank.xml", std::nullopt, c.given, {}, &problem, 5);
        ASSERT_TRUE(read) << c.what << ": " << problem;
        EXPECT_EQ(read->encoding, c.encoding) << c.what;
        ASSERT_EQ(read->result.questions.size(), 1u) << c.what;
        EXPECT_EQ(trimField(read->result.questions[0].bank.question.textLine(1)), "Caf\x82?") << c.what;
    }
}

TEST(FileImport, PiecesImportAsTheWholeTextDoes) {
    TempDir dir;
    const struct {
        const char* file;
        std::string bytes;
        BankFormat format;
        const char* encoding;
    } cases[] = {
        {"big.txt", bigAiken(" caf\xC3\xA9"), BankFormat::Aiken, "UTF-8"},
        {"big1252.txt", bigAiken(" caf\xE9"), BankFormat::Aiken, "Windows-1252"},
        {"big.gift", bigGift(), BankFormat::Gift, "UTF-8"},
        {"big.csv", bigCsv(), BankFormat::Csv, "UTF-8"},
    };
    for (const auto& c : cases) {
        dir.write(c.file, c.bytes);
        // A full subject stops holding questions part way through a piece.
        std::vector<size_t> rooms = {size_t(-1)};
        if (c.format == BankFormat::Aiken) rooms.push_back(500);
        for (size_t room : rooms) {
            ImportSettings settings;
            settings.room = room;
            std::string problem;
            auto file = importFile(c.file, std::nullopt, "", settings, &problem, 64 * 1024);
            ASSERT_TRUE(file) << c.file << ": " << problem;
            EXPECT_EQ(file->format, c.format) << c.file;
            EXPECT_EQ(file->encoding, c.encoding) << c.file;
            auto whole = decodeText(c.bytes, "", &problem);
            ImportResult expected = importQuestions(c.format, whole->utf8, settings);
            auto got = lines(file->result), want = lines(expected);
            EXPECT_EQ(got.size(), want.size()) << c.file << " room " << room;
            for (size_t k = 0; k < got.size() && k < want.size(); ++k)
                if (got[k] != want[k]) {
                    ADD_FAILURE() << c.file << " room " << room << " entry " << k << ": " << got[k] << " | " << want[k];
                    break;
                }
            EXPECT_GT(file->result.skipped.size() + file->result.warnings.size(), 10u) << c.file;
        }
    }
}
