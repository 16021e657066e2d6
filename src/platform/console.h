// The 80x25 colour text console that holds the truth of what is on the
// screen: cells, cursor (column 81 included), print window and colours,
// with every placement, line-end, scroll and tab rule. It knows no
// terminal; the renderer copies its cells out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fault.h"

struct Color {
    int fg = 7;
    int bg = 0;
    bool operator==(const Color&) const = default;
};

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;  // 0-31; 16-31 blink
    std::uint8_t bg = 0;  // 0-7
    bool operator==(const Cell&) const = default;
};

class Console {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    explicit Console(const FaultRule& faults) : faults_(faults) {}

    void moveCursor(double row, double column);
    void setColor(double foreground, double background);
    void setColor(double foreground, double background, double border);
    void clearScreen();
    void setPrintWindow(double top, double bottom);
    void printText(std::string_view text, bool endLine = false);
    // Text read from a file (question and choice lines, titles, names): every
    // byte shows as its glyph, so a damaged or hostile bank cannot clear the
    // screen or move the cursor with a control code.
    void printStored(std::string_view text, bool endLine = false);
    void printNumber(float value, bool endLine = false);
    void printUsing(std::string_view mask, float value, bool endLine = false);
    void tabTo(double column);
    void lineEnd();

    // Writes one character where the cursor stands, as the entries echo it.
    void putChar(std::uint8_t ch);
    // Puts a cell back to a blank in the current colours (Backspace in an entry).
    void eraseAt(int row, int column);
    void placeCursor(int row, int column) { row_ = row; column_ = column; }

    const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    int windowTop() const { return top_; }
    int windowBottom() const { return bottom_; }
    Color color() const { return {fg_, bg_}; }
    int border() const { return border_; }
    // A hidden cursor is neither shown nor moved back into place after the
    // screen changes: a countdown hides it, which keeps what the terminal
    // is sent each second down to the digits that changed.
    void showCursor(bool shown) {
        if (cursorShown_ != shown) ++version_;
        cursorShown_ = shown;
    }
    bool cursorShown() const { return cursorShown_; }

    // Text of `length` cells from (row, column), as code page 437 bytes.
    std::string text(int row, int column, int length) const;
    Color colorAt(int row, int column) const;
    // The whole screen as UTF-8 lines with the cursor and window, for failing tests.
    std::string dump() const;

    // Changes each time a cell, the cursor or the border changes, so the
    // renderer can tell when there is nothing to send.
    std::uint64_t version() const { return version_; }
    // Beeps asked for by code 7 in printed text, collected for the device.
    int takeBeeps() { int b = beeps_; beeps_ = 0; return b; }
    // How often the print window has scrolled, so that an entry can tell
    // where the characters it echoed have moved to.
    std::uint64_t scrolls() const { return scrolls_; }

private:
    static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
    void placeItem(std::string_view text, bool glyphsOnly = false);
    void writeChar(std::uint8_t ch);
    void scrollWindow();
    void clearRow(int row);

    const FaultRule& faults_;
    std::array<Cell, kRows * kColumns> cells_{};
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_ = 24;
    int fg_ = 7;
    int bg_ = 0;
    int border_ = 0;
    int beeps_ = 0;
    bool cursorShown_ = true;
    std::uint64_t version_ = 0;
    std::uint64_t scrolls_ = 0;
};
