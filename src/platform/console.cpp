// Placement, line ends, scrolling and tabs on the console model.
#include "platform/console.h"

#include "platform/code_page.h"
#include "platform/cp437.h"
#include "platform/format.h"
#include "platform/rounding.h"

// Rows 1-25 and columns 1-80 are accepted; column 81 is reached only by writing. With faults
// skipped, raise returns and the cursor stays put.
void Console::moveCursor(double row, double column) {
    long r = toWhole(row), c = toWhole(column);
    if (r < 1 || r > kRows || c < 1 || c > kColumns)
        return faults_.raise("cursor position out of range: row " + std::to_string(r) + ", column " + std::to_string(c));
    row_ = static_cast<int>(r);
    column_ = static_cast<int>(c);
    ++version_;
}

// Foreground 0-31 (16-31 blink), background 0-7. The version stays as it is, since no cell changes
// until something is written or cleared in the new colours.
void Console::setColor(double foreground, double background) {
    long f = toWhole(foreground), b = toWhole(background);
    if (f < 0 || f > 31 || b < 0 || b > 7)
        return faults_.raise("colour out of range: " + std::to_string(f) + " on " + std::to_string(b));
    fg_ = static_cast<int>(f);
    bg_ = static_cast<int>(b);
}

// The border is checked first, so a bad border changes nothing; a bad colour with skipped faults
// still sets the new border.
void Console::setColor(double foreground, double background, double border) {
    long d = toWhole(border);
    if (d < 0 || d > 15) return faults_.raise("border colour out of range: " + std::to_string(d));
    setColor(foreground, background);
    border_ = static_cast<int>(d);
    ++version_;
}

void Console::clearRow(int row) {
    for (int c = 1; c <= kColumns; ++c)
        cells_[index(row, c)] = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
}

void Console::clearScreen() {
    // Only window rows are blanked, plus row 25 when the window ends above it: with a window of
    // 3-20, rows 3-20 and 25 clear while rows 1-2 and 21-24 keep their text.
    for (int r = top_; r <= bottom_; ++r) clearRow(r);
    if (bottom_ < kRows) clearRow(kRows);
    row_ = top_;
    column_ = 1;
    ++version_;
}

void Console::setPrintWindow(double top, double bottom) {
    long t = toWhole(top), b = toWhole(bottom);
    if (t < 1 || b < t || b > kRows)
        return faults_.raise("print window out of range: rows " + std::to_string(t) + " to " + std::to_string(b));
    top_ = static_cast<int>(t);
    bottom_ = static_cast<int>(b);
    row_ = top_;
    column_ = 1;
    ++version_;
}

void Console::scrollWindow() {
    ++scrolls_;
    // Rows outside the window never move; the caller bumps the version.
    for (int r = top_; r < bottom_; ++r)
        for (int c = 1; c <= kColumns; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
    clearRow(bottom_);
}

void Console::lineEnd() {
    if (row_ == bottom_) {
        scrollWindow();
    } else if (row_ == kRows) {
        // Row 25 outside the window: the window scrolls and the cursor
        // goes back to its bottom row.
        scrollWindow();
        row_ = bottom_;
    } else {
        // A cursor placed below the window but above row 25 just steps down: with window 1-10 and
        // the cursor on row 15, it goes to row 16 without a scroll.
        ++row_;
    }
    column_ = 1;
    ++version_;
}

void Console::writeChar(std::uint8_t ch) {
    switch (ch) {
        case 7: ++beeps_; return;
        case 9:
            // Blanks up to the column after the next multiple of 8; the last
            // stop of a row is column 81, where the next character wraps.
            do putChar(' '); while ((column_ - 1) % 8 != 0);
            return;
        case 10: case 13: lineEnd(); return;
        // Code 11 homes the cursor to the window top without clearing; code 12 clears the window
        // only and keeps row 25, unlike clearScreen.
        case 11: row_ = top_; column_ = 1; ++version_; return;
        case 12: {
            for (int r = top_; r <= bottom_; ++r) clearRow(r);
            row_ = top_; column_ = 1; ++version_;
            return;
        }
        // Codes 28-31 step the cursor but stop at columns 1 and 80 and at the window's top and
        // bottom rows.
        case 28: if (column_ < kColumns) ++column_; ++version_; return;
        case 29: if (column_ > 1) --column_; ++version_; return;
        case 30: if (row_ > top_) --row_; ++version_; return;
        case 31: if (row_ < bottom_) ++row_; ++version_; return;
        default: break;
    }
    putChar(ch);
}

void Console::putChar(std::uint8_t ch, bool stored) {
    // Column 81 is a pending wrap: the line end comes with the next character, so filling column
    // 80 of the bottom row scrolls only when one more character is written.
    if (column_ > kColumns) lineEnd();
    cells_[index(row_, column_)] = Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_), stored};
    ++column_;
    ++version_;
}

void Console::eraseAt(int row, int column) {
    cells_[index(row, column)] = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    row_ = row;
    column_ = column;
    ++version_;
}

void Console::placeItem(std::string_view text, bool stored) {
    int left = kColumns + 1 - column_;
    // At column 75 six cells are left: a 10-byte item starts a new row, while a 100-byte item,
    // longer than any row, wraps where it stands.
    if (static_cast<int>(text.size()) > left && column_ != 1 && static_cast<int>(text.size()) <= kColumns) lineEnd();
    for (char c : text) {
        // Stored bytes go straight to putChar so control codes show as glyphs; other text goes
        // through writeChar, where codes such as 7, 10 and 12 act.
        if (stored) putChar(static_cast<std::uint8_t>(c), true);
        else writeChar(static_cast<std::uint8_t>(c));
    }
}

void Console::printStored(std::string_view text, bool endLine) {
    placeItem(text, true);
    if (endLine) lineEnd();
}

void Console::printText(std::string_view text, bool endLine) {
    placeItem(text);
    if (endLine) lineEnd();
}

void Console::printNumber(float value, bool endLine) {
    placeItem(formatNumber(value));
    if (endLine) lineEnd();
}

void Console::printUsing(std::string_view mask, float value, bool endLine) {
    for (char c : formatUsing(mask, value)) writeChar(static_cast<std::uint8_t>(c));
    if (endLine) lineEnd();
}

void Console::tabTo(double column) {
    long n = toWhole(column);
    if (n < 1) n = 1;
    // 85 becomes 5 and 81 becomes 1. A cursor past the column takes a line end first; one already
    // on it writes nothing.
    if (n > kColumns) n = (n - 1) % kColumns + 1;
    if (column_ > n) lineEnd();
    while (column_ < n) putChar(' ');
}

char32_t cellGlyph(const Cell& cell) {
    // Stored bytes from 32 up are read through the chosen code page; stored bytes below 32 and all
    // program text keep their code page 437 glyphs.
    if (cell.stored && cell.ch >= 32) return storedCodePage().toUnicode(cell.ch);
    return cp437ToUnicode(cell.ch);
}

std::string Console::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length && c <= kColumns; ++c) out += static_cast<char>(cell(row, c).ch);
    return out;
}

Color Console::colorAt(int row, int column) const {
    const Cell& c = cell(row, column);
    return {c.fg, c.bg};
}

std::string Console::dump() const {
    std::string out = "cursor " + std::to_string(row_) + "," + std::to_string(column_) + "  window " +
                      std::to_string(top_) + "-" + std::to_string(bottom_) + "\n";
    for (int r = 1; r <= kRows; ++r) {
        char label[8];
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label;
        for (int c = 1; c <= kColumns; ++c) appendUtf8(out, cellGlyph(cell(r, c)));
        out += "|\n";
    }
    return out;
}
