// The record layouts byte by byte, and the random-access files that hold
// them: numbering from 1, zeros past the end, whole-record writes.
#include <gtest/gtest.h>

#include "files/record_file.h"
#include "files/records.h"
#include "support/harness.h"

namespace {

// The 54-byte layout is: date 10, time 8, taker 20, subject 8, then four 16-bit little-endian
// integers. In those, 40 is 28 00, -2 is FE FF, 258 is 02 01 and 32767 is FF 7F. The 31-character
// name and 10-character subject are cut to their widths.
TEST(Records, ScoreRecordLayout) {
    ScoreRecord r;
    r.testDate = "03-14-2026";
    r.testTime = "09:30:05";
    r.takerName = "Abcdefghijklmnopqrstuvwxyz01234";  // 31 characters
    r.subjectName = "networking";                      // 10 characters
    r.questionCount = 40;
    r.rightCount = -2;
    r.scorePercent = 258;
    r.elapsedSeconds = 32767;
    std::string bytes = r.encode();
    ASSERT_EQ(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 18), "03-14-202609:30:05");
    EXPECT_EQ(bytes.substr(18, 20), "Abcdefghijklmnopqrst");
    EXPECT_EQ(bytes.substr(38, 8), "networki");
    EXPECT_EQ(bytes.substr(46), std::string("\x28\x00\xFE\xFF\x02\x01\xFF\x7F", 8));

    r.takerName = "Smith";
    r.subjectName = "net";
    bytes = r.encode();
    // Short names are padded with blanks to the field width.
    EXPECT_EQ(bytes.substr(18, 20), "Smith" + std::string(15, ' '));
    EXPECT_EQ(bytes.substr(38, 8), "net     ");

    ScoreRecord back = ScoreRecord::decode(bytes);
    EXPECT_EQ(back.takerName, "Smith" + std::string(15, ' ')) << "fields are read whole, blanks included";
    EXPECT_EQ(back.rightCount, -2);
    EXPECT_EQ(back.elapsedSeconds, 32767);
}

// The question record is 3 × 65 + 2 = 197 bytes. The spare word 0x1234 is stored low byte first as
// 34 12. An empty line becomes 65 blanks, and leading blanks are kept.
TEST(Records, QuestionAnswerAndWrongAnswerLayouts) {
    QuestionRecord q = makeQuestion({"What is a MAC?", "", "  (two blanks)"});
    q.spareWord = 0x1234;
    std::string qb = q.encode();
    ASSERT_EQ(qb.size(), 197u);
    EXPECT_EQ(qb.substr(0, 14), "What is a MAC?");
    EXPECT_EQ(qb.substr(65, 65), std::string(65, ' '));
    EXPECT_EQ(qb.substr(130, 14), "  (two blanks)");
    EXPECT_EQ(qb.substr(195), "\x34\x12");
    EXPECT_EQ(QuestionRecord::decode(qb).textLine3, q.textLine3);

    // The answer record is 5 × 60 + 2 = 302 bytes. The fifth choice starts at offset 240, and
    // choiceLine numbers from 1. The choices are stored as given, with no prefix added.
    AnswerRecord a = makeAnswer({"A. one", "B. two", "C. three", "D. four", "E. five"}, 3);
    std::string ab = a.encode();
    ASSERT_EQ(ab.size(), 302u);
    EXPECT_EQ(ab.substr(240, 7), "E. five");
    EXPECT_EQ(ab.substr(300), std::string("\x03\x00", 2));
    EXPECT_EQ(AnswerRecord::decode(ab).correctChoice, 3);
    EXPECT_EQ(AnswerRecord::decode(ab).choiceLine(2), fixedWidth("B. two", 60));

    // The wrong-answer record is two 16-bit little-endian fields: 7 is 07 00 and -64 is C0 FF.
    WrongAnswerRecord w{7, -64};
    EXPECT_EQ(w.encode(), std::string("\x07\x00\xC0\xFF", 4));
    EXPECT_EQ(WrongAnswerRecord::decode(w.encode()).givenChoice, -64);
}

// Missing bytes decode as zeros. With 301 bytes, the correct-choice field gets 'x' as its low byte
// and zero as its high byte, so it equals 'x'.
TEST(Records, ShortBytesDecodeAsZeros) {
    QuestionRecord q = QuestionRecord::decode("");
    EXPECT_EQ(q.textLine1, std::string(65, '\0'));
    EXPECT_EQ(q.spareWord, 0);
    AnswerRecord a = AnswerRecord::decode(std::string(301, 'x'));
    EXPECT_EQ(a.correctChoice, static_cast<std::int16_t>('x'));
}

// Members are built in declaration order, so faults exists before file is constructed on it. Tests
// change faults.skipFaults later to switch the file from throwing to returning failure.
struct Files {
    TempDir dir;
    FaultRule faults;
    RecordFile file{faults};
};

// Opening a name that does not exist creates it with zero length.
TEST(RecordFile, OpenCreatesAnEmptyFile) {
    Files f;
    ASSERT_TRUE(f.file.open("net.que", 197));
    EXPECT_TRUE(f.dir.exists("net.que"));
    EXPECT_EQ(f.file.lengthBytes(), 0);
}

// Record n covers bytes (n-1) × 4 to n × 4 - 1. Record 3 of this 10-byte file is "ij" plus two
// zeros, and records past the end are all zeros. 2.5 rounds to 2 and 3.5 to 4. The last check
// shows reads never extend the file.
TEST(RecordFile, ReadsPastTheEndGiveZerosAndLeaveTheFileAlone) {
    Files f;
    f.dir.write("x.dat", "abcdefgh" "ij");  // two records of 4 and a stray 2 bytes
    ASSERT_TRUE(f.file.open("x.dat", 4));
    const struct {
        double n;
        std::string bytes;
    } cases[] = {
        {1, "abcd"},
        {2, "efgh"},
        {3, std::string("ij\0\0", 4)},
        {4, std::string(4, '\0')},
        {1000, std::string(4, '\0')},
        {2.5, "efgh"},  // record numbers round half to even
        {3.5, std::string(4, '\0')},
    };
    for (const auto& c : cases) EXPECT_EQ(f.file.read(c.n), c.bytes) << "record " << c.n;
    EXPECT_EQ(f.dir.read("x.dat"), "abcdefghij");
}

// 110 / 54 gives 2 whole records (108 bytes) plus 2 stray bytes. Record 3 is written at offset 108
// over them, giving 162 bytes.
TEST(RecordFile, ScoreLogOfAHundredAndTenBytesTakesItsThirdRecordOverTheStrayBytes) {
    Files f;
    f.dir.write("test.sco", std::string(110, 'z'));
    ASSERT_TRUE(f.file.open("test.sco", 54));
    long long count = f.file.lengthBytes() / 54;
    EXPECT_EQ(count, 2);
    ScoreRecord r;
    r.takerName = "Third";
    ASSERT_TRUE(f.file.write(static_cast<double>(count + 1), r.encode()));
    std::string all = f.dir.read("test.sco");
    ASSERT_EQ(all.size(), 162u);
    EXPECT_EQ(all.substr(0, 108), std::string(108, 'z'));
    EXPECT_EQ(all.substr(108), r.encode());
}

// Record 2 of length 4 starts at offset 4. The gap before it is filled with zeros, and "ab" is
// padded with zeros to 4 bytes.
TEST(RecordFile, AShortBufferIsWrittenAsAWholeRecord) {
    Files f;
    ASSERT_TRUE(f.file.open("x.wrg", 4));
    ASSERT_TRUE(f.file.write(2, "ab"));
    EXPECT_EQ(f.dir.read("x.wrg"), std::string("\0\0\0\0ab\0\0", 8));
}

// With half-to-even rounding, 0.5 and -0.4 both round to 0, so every case is below 1. A read
// throws a Fault whose message names the file, and a write throws too.
TEST(RecordFile, RecordNumbersBelowOneAreFaults) {
    Files f;
    ASSERT_TRUE(f.file.open("x.que", 197));
    for (double n : {0.0, -1.0, 0.5, -0.4}) {
        try {
            f.file.read(n);
            ADD_FAILURE() << "record " << n << " read";
        } catch (const Fault& e) {
            EXPECT_NE(std::string(e.what()).find("x.que"), std::string::npos) << e.what();
        }
        EXPECT_THROW(f.file.write(n, std::string(197, 'q')), Fault) << "record " << n;
    }
    // With skipFaults set, the same calls return an empty optional or false instead of throwing,
    // and leave the file untouched.
    f.faults.skipFaults = true;
    EXPECT_FALSE(f.file.read(0).has_value());
    EXPECT_FALSE(f.file.write(0, std::string(197, 'q')));
    EXPECT_EQ(f.file.lengthBytes(), 0) << "a skipped write leaves the file as it was";
}

// An unopenable path throws. With skipFaults it returns false and the file stays closed. A read on
// a file never opened throws regardless of the rule, since that rule is default-constructed.
TEST(RecordFile, AFileThatCannotBeOpenedIsAFault) {
    Files f;
    EXPECT_THROW(f.file.open("no-such-dir/x.que", 197), Fault);
    f.faults.skipFaults = true;
    EXPECT_FALSE(f.file.open("no-such-dir/x.que", 197));
    EXPECT_FALSE(f.file.isOpen());
    EXPECT_THROW(RecordFile(FaultRule{}).read(1), Fault) << "a read on a closed channel";
}

}  // namespace
