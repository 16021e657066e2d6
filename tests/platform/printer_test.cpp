// The printer stream: items placed against the printer's column count,
// the automatic line end after the 80th printable character, overstrike,
// and a printer that refuses output.
#include <gtest/gtest.h>

#include "platform/printer.h"

namespace {

// The Printer writes into the MemoryPrinter, which keeps every byte it receives, and reports
// refusals through the shared FaultRule.
struct Paper {
    FaultRule faults;
    MemoryPrinter sink;
    Printer printer{sink, faults};
};

TEST(Printer, ColumnCountFollowsWhatIsSent) {
    const struct {
        const char* what;
        std::string text;
        int column;
    } cases[] = {
        {"printable characters", "abc", 4},
        {"backspace overstrike", "*\b*  .  .  .  .", 14},
        {"backspace stops at column 1", "\b\b", 1},
        {"carriage return", "abc\r", 1},
        {"form feed and line feed leave it", "ab\x0C\n", 3},
        {"codes above 127 are printable", "\xDB\xB2", 3},
        {"code 127 is printable", "\x7F", 2},
        {"tab is a control code", "\t", 1},
    };
    // Printable bytes, meaning 32 and up including 127 and the upper half, move the column one to
    // the right. Backspace moves it back one but never below 1, and CR returns it to 1. LF, FF and
    // tab leave it where it is, while every byte still reaches the sink unchanged.
    for (const auto& c : cases) {
        Paper p;
        p.printer.printText(c.text);
        EXPECT_EQ(p.printer.column(), c.column) << c.what;
        EXPECT_EQ(p.sink.bytes(), c.text) << c.what << ": every byte is sent as it is";
    }
}

TEST(Printer, LineEndIsSentAfterTheEightiethPrintableCharacter) {
    Paper p;
    // 79 a's reach column 80 and the backspace steps back to 79, so "b" fills column 80 in the
    // count and "c" is the eightieth printable character, after which the automatic line end is
    // sent and the column returns to 1.
    p.printer.printText(std::string(79, 'a') + "\b" + "bc");
    EXPECT_EQ(p.sink.bytes(), std::string(79, 'a') + "\bb" + "c\r\n") << "backspace gave one column back";
    EXPECT_EQ(p.printer.column(), 1);

    Paper q;
    // Eighty x's trigger the automatic line end, and the requested line end then adds a second
    // one.
    q.printer.printText(std::string(80, 'x'), true);
    EXPECT_EQ(q.sink.bytes(), std::string(80, 'x') + "\r\n\r\n");
}

TEST(Printer, ItemsThatDoNotFitStartOnANewLine) {
    Paper p;
    p.printer.tabTo(31);
    // tabTo(31) sends 30 blanks. The 51 characters would need columns 31 to 81, one past 80, so a
    // line end comes first, the item starts at column 1, and the column ends at 52.
    p.printer.printText(std::string(51, 'q'));
    EXPECT_EQ(p.sink.bytes(), std::string(30, ' ') + "\r\n" + std::string(51, 'q'));
    EXPECT_EQ(p.printer.column(), 52);

    Paper m;  // a masked number is written where the column stands
    m.printer.tabTo(79);
    // printUsing does not move to a new line: " 12) " starts at column 79, two characters fill
    // columns 79 and 80, the automatic line end follows, and "2) " continues on the next line.
    m.printer.printUsing("###) ", 12);
    EXPECT_EQ(m.sink.bytes(), std::string(78, ' ') + " 1\r\n2) ");

    Paper n;
    n.printer.printText("Question");
    // The number " 7 " fits in columns 9 to 11 after "Question", and the requested line end
    // follows it.
    n.printer.printNumber(7, true);
    EXPECT_EQ(n.sink.bytes(), "Question 7 \r\n");
}

TEST(Printer, TabToMovesWithinTheLineOrEndsItFirst) {
    Paper p;
    p.printer.printText("12345");
    p.printer.tabTo(3);
    p.printer.tabTo(3);
    // From column 6, tabTo(3) lies behind, so the line is ended and padded to column 3. The second
    // call is already there and sends nothing, and 84 wraps to column 4, one more blank.
    p.printer.tabTo(84);  // column 4 of the line
    EXPECT_EQ(p.sink.bytes(), "12345\r\n   ");
    EXPECT_EQ(p.printer.column(), 4);
}

TEST(Printer, ARefusingPrinterIsAFaultAndNothingMoves) {
    Paper p;
    p.printer.printText("ab");
    p.sink.offline = true;
    // The offline sink refuses the bytes and Fault is thrown. With skipFaults set, the refused
    // text and the tab send nothing and leave the column at 3, after "ab", and the line end goes
    // out once the sink is back online.
    EXPECT_THROW(p.printer.printText("cd", true), Fault);
    p.faults.skipFaults = true;
    p.printer.printText("cd", true);
    p.printer.tabTo(40);
    EXPECT_EQ(p.printer.column(), 3);
    p.sink.offline = false;
    p.printer.lineEnd();
    EXPECT_EQ(p.sink.bytes(), "ab\r\n");
}

TEST(Printer, RecordingKeepsACopyOfTheStream) {
    Paper p;
    p.printer.printText("before");
    p.printer.startRecording();
    p.printer.printText("\x0C", true);
    // The recording holds only the bytes sent between start and stop, while the sink still
    // receives the whole stream.
    EXPECT_EQ(p.printer.stopRecording(), "\x0C\r\n");
    EXPECT_EQ(p.sink.bytes(), "before\x0C\r\n");
}

}  // namespace
