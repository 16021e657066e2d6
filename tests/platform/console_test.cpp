// The console model's rules: where an item starts, the pending column 81,
// line ends and scrolling in the print window, tabs, control codes, and
// the faults of positions outside the screen.
#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

// Each Screen starts in colours 7 on 0 with a cleared screen, so every case begins from the same
// blank state; faults are reported through the FaultRule handed to the console.
struct Screen {
    FaultRule faults;
    Console console{faults};
    Screen() {
        console.setColor(7, 0);
        console.clearScreen();
    }
    // Marks every row with its number, so a scroll shows which rows moved.
    void numberRows() {
        // All 25 rows are labelled, including row 25, so a scroll shows which rows moved and which
        // stayed.
        for (int r = 1; r <= 25; ++r) {
            console.moveCursor(r, 1);
            console.printText("row" + std::to_string(r));
        }
    }
    std::string at(int row, int column, int length) const { return console.text(row, column, length); }
    std::pair<int, int> cursor() const { return {console.cursorRow(), console.cursorColumn()}; }
};

TEST(Console, PlacesAnItemOnTheNextRowWhenItDoesNotFit) {
    const struct {
        int column, length;
        std::pair<int, int> start, after;
    } cases[] = {
        {27, 60, {11, 1}, {11, 61}},   // 54 columns left: starts afresh
        {27, 54, {10, 27}, {10, 81}},  // fits exactly, cursor waits at 81
        {1, 80, {10, 1}, {10, 81}},
        {10, 81, {10, 10}, {11, 11}},  // longer than a line: starts where it stands
        {80, 1, {10, 80}, {10, 81}},
        {80, 2, {11, 1}, {11, 3}},
    };
    // The rule: an item that fits in the columns left on the line starts where the cursor stands.
    // One that does not fit starts at column 1 of the next row, unless it is longer than a whole
    // line, in which case it starts in place and wraps. From column 27, 80 - 27 + 1 = 54 columns
    // remain, so 54 x's fit and 60 do not.
    for (const auto& c : cases) {
        Screen s;
        s.console.moveCursor(10, c.column);
        s.console.printText(std::string(c.length, 'x'));
        EXPECT_EQ(s.at(c.start.first, c.start.second, 1), "x") << c.length << " from column " << c.column;
        // When the item starts past column 1, the cell before it must still be blank, which shows
        // that nothing was written earlier on that row.
        if (c.start.second > 1) {
            EXPECT_EQ(s.at(c.start.first, c.start.second - 1, 1), " ") << c.length << " from column " << c.column;
        }
        EXPECT_EQ(s.cursor(), c.after) << c.length << " from column " << c.column;
    }
}

TEST(Console, ATextANumberAndATextReadAsOneRow) {
    Screen s;
    s.console.moveCursor(5, 1);
    s.console.printText("Press <RETURN> for all");
    s.console.printNumber(50);
    s.console.printText("questions");
    // printNumber writes a blank for the sign, the digits and a trailing blank, while printText
    // adds nothing. The 22 characters of the first text plus " 50 " reach column 26, "questions"
    // ends at column 35, and the cursor waits at 36, which is blank.
    EXPECT_EQ(s.at(5, 1, 36), "Press <RETURN> for all 50 questions ");
    EXPECT_EQ(s.cursor(), (std::pair{5, 36}));
}

TEST(Console, ColumnEightyOneWrapsOnlyWhenTheNextCharacterComes) {
    Screen s;
    s.numberRows();
    s.console.moveCursor(24, 1);
    s.console.printText(std::string(80, '-'));
    // After 80 characters the cursor waits at the pending column 81; the wrap, and the scroll it
    // would cause on row 24, is put off until another character is printed.
    EXPECT_EQ(s.cursor(), (std::pair{24, 81}));
    EXPECT_EQ(s.at(1, 1, 4), "row1") << "nothing may scroll before the next character";

    // Passing true appends a line end. From the pending column it costs one row, not two: the
    // default window is rows 1 to 24, so it scrolls once, row 2 moves into row 1, the dashes move
    // to row 23, and the cursor lands at 24,1.
    s.console.printText("", true);  // a line end after column 80 moves one row only
    EXPECT_EQ(s.at(1, 1, 4), "row2");
    EXPECT_EQ(s.at(23, 1, 3), "---");
    EXPECT_EQ(s.cursor(), (std::pair{24, 1}));

    s.console.moveCursor(3, 80);
    // The first putChar fills column 80 and leaves the cursor pending; only the second one wraps,
    // so "b" lands at 4,1.
    s.console.putChar('a');
    s.console.putChar('b');
    EXPECT_EQ(s.at(3, 80, 1), "a");
    EXPECT_EQ(s.at(4, 1, 1), "b");
}

TEST(Console, LineEndsScrollOnlyThePrintWindow) {
    struct Case {
        const char* what;
        int top, bottom, row;
        std::pair<int, int> after;
        const char* row1;  // what row 1 holds afterwards
        const char* row25;
    } cases[] = {
        {"row 24, window 1-24", 1, 24, 24, {24, 1}, "row2", "row25"},
        {"row 24, window 1-25", 1, 25, 24, {25, 1}, "row1", "row25"},
        {"row 25, window 1-25", 1, 25, 25, {25, 1}, "row2", ""},
        {"row 25 outside window 3-23", 3, 23, 25, {23, 1}, "row1", "row25"},
        {"row 10, window 1-24", 1, 24, 10, {11, 1}, "row1", "row25"},
    };
    // The print window decides what a line end may scroll. On the window's bottom row it scrolls
    // the window. Above the bottom it just moves down a row, so from row 24 of a 1-25 window it
    // reaches 25. From row 25 below a 3-23 window it moves the cursor to the window's bottom row
    // without scrolling anything.
    for (const auto& c : cases) {
        Screen s;
        s.numberRows();
        s.console.setPrintWindow(c.top, c.bottom);
        s.console.moveCursor(c.row, 5);
        s.console.lineEnd();
        EXPECT_EQ(s.cursor(), c.after) << c.what;
        // The expected text is padded with blanks to five characters, because text() reads back
        // cells and a blanked row holds blanks, not an empty string.
        EXPECT_EQ(s.at(1, 1, 5), std::string(c.row1).append(5 - std::string(c.row1).size(), ' ')) << c.what;
        EXPECT_EQ(s.at(25, 1, 5), std::string(c.row25).append(5 - std::string(c.row25).size(), ' ')) << c.what;
    }
}

TEST(Console, ScrollingBlanksTheBottomRowInTheCurrentColours) {
    Screen s;
    s.numberRows();
    s.console.setPrintWindow(3, 23);
    s.console.setColor(14, 1);
    s.console.moveCursor(23, 1);
    // A line end on the bottom of the 3-23 window scrolls only rows 3 to 23. The new row 23 is
    // blank and takes the current colours 14 on 1, not those of the row it replaced.
    s.console.lineEnd();
    EXPECT_EQ(s.at(3, 1, 4), "row4");
    EXPECT_EQ(s.at(22, 1, 5), "row23");
    EXPECT_EQ(s.at(23, 1, 80), std::string(80, ' '));
    EXPECT_EQ(s.console.colorAt(23, 40), (Color{14, 1}));
    EXPECT_EQ(s.at(2, 1, 4), "row2") << "rows above the window stay";
    EXPECT_EQ(s.at(24, 1, 5), "row24") << "rows below the window stay";
}

TEST(Console, EightyBlanksOnRowTwentyFiveNeverScroll) {
    Screen s;
    s.numberRows();
    s.console.moveCursor(25, 1);
    // Eighty blanks leave the cursor pending at 81 on the last row, so nothing scrolls even though
    // the bottom row of the screen is full.
    s.console.printText(std::string(80, ' '));
    EXPECT_EQ(s.at(1, 1, 4), "row1");
    EXPECT_EQ(s.cursor(), (std::pair{25, 81}));
}

TEST(Console, ClearScreenFillsTheWindowAndRowTwentyFive) {
    Screen s;
    s.numberRows();
    s.console.setPrintWindow(3, 23);
    s.console.setColor(4, 2);
    // clearScreen blanks the window rows and row 25 in the current colours and sends the cursor to
    // column 1 of the window top. Rows 1-2 and 24 lie outside both and keep their text.
    s.console.clearScreen();
    EXPECT_EQ(s.cursor(), (std::pair{3, 1}));
    EXPECT_EQ(s.at(2, 1, 4), "row2");
    EXPECT_EQ(s.at(24, 1, 5), "row24");
    for (int r : {3, 23, 25}) {
        EXPECT_EQ(s.at(r, 1, 80), std::string(80, ' ')) << "row " << r;
        EXPECT_EQ(s.console.colorAt(r, 80), (Color{4, 2})) << "row " << r;
    }
}

TEST(Console, ControlCodesActInsteadOfShowing) {
    const struct {
        const char* what;
        int row, column;
        std::string text;
        std::pair<int, int> after;
    } cases[] = {
        {"tab from column 1", 5, 1, "\t", {5, 9}},
        {"tab from column 8", 5, 8, "\t", {5, 9}},
        {"tab from column 9", 5, 9, "\t", {5, 17}},
        {"tab from column 73 stops at 81", 5, 73, "\t", {5, 81}},
        {"tab at column 81 wraps first", 5, 80, "x\t", {6, 9}},
        {"line feed", 5, 30, "\n", {6, 1}},
        {"carriage return", 5, 30, "\r", {6, 1}},
        {"home", 5, 30, "\x0B", {1, 1}},
        {"right, left, up, down", 5, 30, "\x1C\x1C\x1D\x1E\x1F\x1F", {6, 31}},
        {"left stops at column 1", 5, 1, "\x1D", {5, 1}},
        {"up stops at the window top", 1, 5, "\x1E", {1, 5}},
    };
    // Tab stops lie every 8 columns (1, 9, 17, ...); from column 73 the next stop is 81, the
    // pending column. In the "x\t" case at column 80, the x leaves the cursor pending at 81, so
    // the tab first wraps to 6,1 and then moves to 9. Codes 0x1C to 0x1F move right, left, up and
    // down, 0x0B homes the cursor, and both CR and LF end the line.
    for (const auto& c : cases) {
        Screen s;
        s.console.moveCursor(c.row, c.column);
        s.console.printText(c.text);
        EXPECT_EQ(s.cursor(), c.after) << c.what;
    }

    Screen s;
    s.console.moveCursor(5, 1);
    // The tab fills columns 3 to 8 with blanks, so "c" lands at column 9. Each BEL shows nothing
    // and only adds to the count takeBeeps returns, so column 10 stays blank.
    s.console.printText("ab\tc\a\a");
    EXPECT_EQ(s.at(5, 1, 10), "ab      c ");
    EXPECT_EQ(s.console.takeBeeps(), 2);
    EXPECT_EQ(s.console.cell(5, 10).ch, ' ');

    s.console.moveCursor(25, 1);
    s.console.printText("keep");
    s.console.moveCursor(7, 7);
    // A form feed clears only the print window, rows 1 to 24 here, and homes the cursor, so row 25
    // keeps its text; clearScreen, by contrast, also blanks row 25.
    s.console.printText("\x0C");
    EXPECT_EQ(s.at(5, 1, 2), "  ") << "form feed clears the window";
    EXPECT_EQ(s.at(25, 1, 4), "keep") << "but not row 25 outside it";
    EXPECT_EQ(s.cursor(), (std::pair{1, 1}));
}

TEST(Console, EveryOtherCodeIsStoredAsItsGlyph) {
    Screen s;
    s.console.moveCursor(3, 1);
    const std::string glyphs = {'\0', '\x01', '\x11', '\x18', '\x19', '\x1B', '\x7F', '\xB0', '\xFF'};
    // Bytes with no control action, NUL, escape and DEL among them, are stored in the cells as
    // they are and each moves the cursor one column: nine bytes from column 1 end at column 10,
    // with no beep.
    s.console.printText(glyphs);
    EXPECT_EQ(s.at(3, 1, static_cast<int>(glyphs.size())), glyphs);
    EXPECT_EQ(s.cursor(), (std::pair{3, 10}));
    EXPECT_EQ(s.console.takeBeeps(), 0);
}

TEST(Console, TabToPadsWithBlanksOrStartsANewLine) {
    const struct {
        int from;
        double to;
        std::pair<int, int> after;
    } cases[] = {
        {1, 0, {5, 1}},    // below 1 counts as 1: nothing to do
        {1, -3, {5, 1}},
        {40, 28, {6, 28}},  // past the target: a line end, then 27 blanks
        {10, 10, {5, 10}},
        {10, 85, {6, 5}},  // 85 counts as column 5, which lies behind
        {1, 85, {5, 5}},
        {1, 80, {5, 80}},
        {1, 20.5, {5, 20}},  // half to even
    };
    // tabTo rounds half to even, treats anything below 1 as 1, and brings columns above 80 back
    // into the line, so 85 becomes 5. A target behind the cursor gets a line end first and is then
    // padded from column 1: from 40 to 28 that is a line end and 27 blanks, ending at 6,28.
    for (const auto& c : cases) {
        Screen s;
        s.console.moveCursor(5, c.from);
        s.console.tabTo(c.to);
        EXPECT_EQ(s.cursor(), c.after) << "tabTo(" << c.to << ") from column " << c.from;
    }
    Screen s;
    s.console.moveCursor(5, 40);
    s.console.setColor(0, 3);
    // The padding blanks take the current colours 0 on 3; the target cell itself is not written
    // and keeps the colours set in Screen's constructor.
    s.console.tabTo(28);
    EXPECT_EQ(s.at(6, 1, 27), std::string(27, ' '));
    EXPECT_EQ(s.console.colorAt(6, 27), (Color{0, 3}));
    EXPECT_EQ(s.console.colorAt(6, 28), (Color{7, 0}));
}

TEST(Console, PositionsOutsideTheScreenAreFaults) {
    const struct {
        const char* what;
        void (*call)(Console&);
    } cases[] = {
        {"row 0", [](Console& c) { c.moveCursor(0, 1); }},
        {"row 26", [](Console& c) { c.moveCursor(26, 1); }},
        {"column 81", [](Console& c) { c.moveCursor(1, 81); }},
        {"column 0.4", [](Console& c) { c.moveCursor(1, 0.4); }},
        {"window top 0", [](Console& c) { c.setPrintWindow(0, 10); }},
        {"window bottom above top", [](Console& c) { c.setPrintWindow(5, 4); }},
        {"window bottom 26", [](Console& c) { c.setPrintWindow(1, 26); }},
        {"foreground 32", [](Console& c) { c.setColor(32, 0); }},
        {"background 8", [](Console& c) { c.setColor(0, 8); }},
    };
    // Every out-of-range call throws Fault. With skipFaults set, the same call returns without
    // moving the cursor or changing the window, whose bottom stays at the default 24. Column 0.4
    // rounds to 0, so it is out of range as well.
    for (const auto& c : cases) {
        Screen s;
        s.console.moveCursor(7, 7);
        EXPECT_THROW(c.call(s.console), Fault) << c.what;
        s.faults.skipFaults = true;
        EXPECT_NO_THROW(c.call(s.console)) << c.what;
        EXPECT_EQ(s.cursor(), (std::pair{7, 7})) << c.what << ": a skipped step has no effect";
        EXPECT_EQ(s.console.windowBottom(), 24) << c.what;
    }
    Screen s;
    s.console.moveCursor(25, 80);
    // Half to even turns 12.5 into 12 and 1.5 into 2; starting at 25,80 shows that the move
    // replaces the cursor position outright.
    s.console.moveCursor(12.5, 1.5);  // positions round half to even
    EXPECT_EQ(s.cursor(), (std::pair{12, 2}));
}

TEST(Console, SetPrintWindowMovesTheCursorToItsTop) {
    Screen s;
    s.console.moveCursor(20, 20);
    // Setting the window sends the cursor to column 1 of its top row. After the window is widened
    // to 1-25, a line end on row 24 moves down to row 25 instead of scrolling.
    s.console.setPrintWindow(3, 23);
    EXPECT_EQ(s.cursor(), (std::pair{3, 1}));
    s.console.setPrintWindow(1, 25);
    s.console.moveCursor(24, 1);
    s.console.lineEnd();
    EXPECT_EQ(s.cursor(), (std::pair{25, 1}));
}

}  // namespace

TEST(FaultReport, BytesFromOutsideTextShowAsTheScreensShowThem) {
    const struct {
        const char* what;
        std::string in, shown;
    } cases[] = {
        {"control codes", "cannot open \x1b[2Jnet\x07.que\x7F", "cannot open \u2190[2Jnet\u2022.que\u2302"},
        {"a clipboard write", "A\x1b]52;c;cHduZWQ=\x07,evil\r", "A\u2190]52;c;cHduZWQ=\u2022,evil\u266A"},
        {"a C1 control, raw and as UTF-8", "a\x9b" "2Jb\xc2\x9b" "2J", "a\u00A2" "2Jb\u252C\u00A2" "2J"},
        {"a code page byte", "\x90lectronique", "\u00C9lectronique"},
        {"UTF-8 text of the user's language", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"a cut UTF-8 sequence", "x\xE2\x82", "x\u0393\u00E9"},
    };
    // Bytes are shown through the code page 437 glyphs the screens use, so escape, BEL, DEL and CR
    // become visible symbols and an embedded terminal sequence cannot act. Well-formed UTF-8
    // passes unchanged. A lone upper-half byte, the two bytes of a C1 control in UTF-8, or a cut
    // sequence is shown byte by byte as code page 437.
    for (const auto& c : cases) EXPECT_EQ(printableReport(c.in), c.shown) << c.what;
}
