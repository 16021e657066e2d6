// NAME.lng: what is written reads back the same, and a file cut short,
// changed or of another version is told apart from a sound one.
#include <gtest/gtest.h>

#include "files/long_file.h"
#include "files/subject_pair.h"

namespace {

// The first entry carries the hash of the records that recordsOf builds from its own question, so
// liveEntry can match it later. The second entry has an arbitrary hash, bytes above 0x7F and a
// 120-character choice.
std::vector<LongEntry> sampleEntries() {
    BankQuestion first = recordsOf({{"Line one", "  code();", "Line three", "Line four"}, {"yes", "no"}}, 1);
    return {
        {3, recordPairHash(first.question.encode(), first.answer.encode()),
         {{"Line one", "  code();", "Line three", "Line four"}, {"yes", "no"}}},
        {17, 0xFEDCBA9876543210ULL, {{"\x82t\x82"}, {std::string(120, 'x'), "b", "c", "d", "\xE1"}}},
    };
}

}  // namespace

TEST(LongFile, ReadsBackWhatItWrites) {
    // Both an empty list and the sample are checked. Decoding and then encoding again must give
    // identical bytes, so each list has only one encoding.
    for (const auto& entries : {std::vector<LongEntry>{}, sampleEntries()}) {
        std::string bytes = encodeLongFile(entries);
        std::string problem;
        auto read = decodeLongFile(bytes, &problem);
        ASSERT_TRUE(read) << problem;
        EXPECT_EQ(*read, entries);
        EXPECT_EQ(encodeLongFile(*read), bytes);
    }
}

TEST(LongFile, TellsACutFileFromADamagedOne) {
    const std::string bytes = encodeLongFile(sampleEntries());
    // Every proper prefix, the empty one included, must be reported with a problem that starts
    // with "cut short". rfind at position 0 is a starts-with test.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::string problem;
        EXPECT_FALSE(decodeLongFile(bytes.substr(0, length), &problem)) << length;
        EXPECT_EQ(problem.rfind("cut short", 0), 0u) << length << ": " << problem;
    }
    // Flipping bit 0x20 of each byte in turn must always be caught, whatever message the decoder
    // gives.
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        std::string problem;
        EXPECT_FALSE(decodeLongFile(changed, &problem)) << at;
        EXPECT_FALSE(problem.empty()) << at;
    }
    std::string problem;
    // A single trailing byte is reported as damage, with the count of extra bytes.
    EXPECT_FALSE(decodeLongFile(bytes + "x", &problem));
    EXPECT_EQ(problem, "damaged (1 bytes after its end)");
    // A four-byte input is reported as cut short, with its length. Other leading bytes get the
    // "not a file of long questions" message instead.
    EXPECT_FALSE(decodeLongFile("QLNG", &problem));
    EXPECT_EQ(problem, "cut short (4 bytes)");
    EXPECT_FALSE(decodeLongFile("PK\x03\x04 anything else", &problem));
    EXPECT_EQ(problem, "not a file of long questions");
}

TEST(LongFile, RefusesANewerVersionAndEntriesThatBreakTheLimits) {
    // withSum drops the last four bytes and appends the CRC-32 of the rest, low byte first. A
    // header byte can then be changed and still pass the checksum, so the version check is what
    // refuses the file.
    auto withSum = [](std::string body) {
        body.resize(body.size() - 4);
        std::uint32_t sum = crc32Of(body);
        for (int k = 0; k < 4; ++k, sum >>= 8) body += static_cast<char>(sum & 0xFF);
        return body;
    };
    std::string problem;
    std::string newer = encodeLongFile(sampleEntries());
    // Byte 5 is the byte the decoder reports as the version.
    newer[5] = 2;
    EXPECT_FALSE(decodeLongFile(withSum(newer), &problem));
    EXPECT_EQ(problem, "version 2, which this program does not read");

    const struct {
        const char* what;
        std::vector<LongEntry> entries;
        const char* problem;
    } cases[] = {
        {"out of order", {{5, 0, {{"a"}, {"a", "b"}}}, {5, 0, {{"a"}, {"a", "b"}}}},
         "damaged (entry 2 names record 5 out of order)"},
        {"a control code", {{1, 0, {{"a\tb"}, {"a", "b"}}}}, "damaged (entry 1 holds a control code)"},
        {"one choice", {{1, 0, {{"a"}, {"a"}}}}, "damaged (entry 1 has 1 choices)"},
        {"too many lines", {{1, 0, {std::vector<std::string>(8, "t"), {std::string(500, 'x'), "b"}}}},
         "damaged (entry 1 question and choices longer than 16 lines (18 lines: 8 of text, 10 of choices))"},
    };
    // Each case encodes without complaint but is refused when decoded, so the limits are enforced
    // only on reading. In the last case the 500-character choice spans several lines, giving 8
    // text lines plus 10 choice lines, 18 in all, past 16.
    for (const auto& c : cases) {
        EXPECT_FALSE(decodeLongFile(encodeLongFile(c.entries), &problem)) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
}

// liveEntry returns the entry only when both the record number and the hash of both records match.
// Record 4 finds nothing.
TEST(LongFile, AnEntryHoldsOnlyWhileItsRecordsAreUnchanged) {
    auto entries = sampleEntries();
    BankQuestion b = recordsOf(entries[0].question, 1);
    const std::string q = b.question.encode(), a = b.answer.encode();
    EXPECT_EQ(liveEntry(entries, 3, q, a), &entries[0]);
    EXPECT_EQ(liveEntry(entries, 4, q, a), nullptr);             // moved
    std::string edited = a;
    // Byte 300 of the 302-byte answer record lies in the correct-choice field, so a change there
    // breaks the hash.
    edited[300] = 2;                                             // another program changed the right choice
    EXPECT_EQ(liveEntry(entries, 3, q, edited), nullptr);
}
