// A file read a piece at a time imports exactly as its whole text does:
// the same questions, the same reasons on the same lines, across pieces.
#include <gtest/gtest.h>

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

}  // namespace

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
