// Drawing and reading shared by the editor's screens.
#include "editor/screen.h"

#include <algorithm>

#include "editor/editor.h"

namespace {

// The title is drawn from column 2 of row 1, over the bar colour.
constexpr const char* kTitleLine = "CERTPREP  -  Question Editor";

}  // namespace

void UseColor(Platform& io, Color color) { io.setColor(color.fg, color.bg); }

// Writes exactly `width` cells, blanks after the end of `text`, and stops at the last screen
// column so nothing wraps onto the next row.
void PutText(Platform& io, int row, int column, std::string_view text, int width) {
    io.moveCursor(row, column);
    for (int k = 0; k < width && column + k <= Console::kColumns; ++k)
        io.console.putChar(k < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[k]) : ' ');
}

void DrawBackdrop(Editor& ed, std::string_view context, std::string_view help) {
    auto& io = ed.io;
    io.setColor(look::kScreen.fg, look::kScreen.bg, 1);
    // The screen is cleared after the colour is set, so the whole cleared screen takes the
    // backdrop colour.
    io.clearScreen();
    UseColor(io, look::kBar);
    // Empty text at full width paints the whole row in the bar colour; the title and context are
    // then put over it.
    PutText(io, 1, 1, "", Console::kColumns);
    PutText(io, 1, 2, kTitleLine, static_cast<int>(std::string_view(kTitleLine).size()));
    // The context is cut to kColumns - 34 bytes so it stays clear of the title, then right-aligned
    // to end at column kColumns - 1: a 7-byte context starts at kColumns - 7, leaving the last
    // column blank.
    int room = Console::kColumns - 34;
    std::string_view shown = context.substr(0, static_cast<size_t>(room));
    PutText(io, 1, Console::kColumns - static_cast<int>(shown.size()), shown, static_cast<int>(shown.size()));
    // Row 25 lies outside the print window; text put there never scrolls.
    PutText(io, look::kHelpRow, 1, "", Console::kColumns);
    PutText(io, look::kHelpRow, 2, help, Console::kColumns - 2);
    UseColor(io, look::kScreen);
}

void DrawFrame(Platform& io, int top, int left, int bottom, int right, std::string_view title) {
    UseColor(io, look::kFrame);
    // inner counts the columns between the corners: left 2 and right 79 give 76.
    int inner = right - left - 1;
    std::string edge(static_cast<size_t>(inner), '\xCD');
    if (!title.empty()) {
        std::string label = " " + std::string(title) + " ";
        // Sets the title, with a blank on each side, into the edge from its third character, cut
        // to what fits after those two.
        edge.replace(2, std::min(label.size(), edge.size() - 2), label.substr(0, edge.size() - 2));
    }
    PutText(io, top, left, "\xC9" + edge + "\xBB", inner + 2);
    for (int r = top + 1; r < bottom; ++r) {
        PutText(io, r, left, "\xBA", 1);
        PutText(io, r, right, "\xBA", 1);
    }
    PutText(io, bottom, left, "\xC8" + std::string(static_cast<size_t>(inner), '\xCD') + "\xBC", inner + 2);
    UseColor(io, look::kScreen);
}

void DrawMessage(Editor& ed) {
    auto& io = ed.io;
    UseColor(io, look::kScreen);
    PutText(io, look::kMessageRow, 1, "", Console::kColumns);
    if (ed.message.empty()) return;
    UseColor(io, ed.messageIsError ? look::kError : look::kScreen);
    std::string shown = " " + ed.message + " ";
    // A long message is cut at the screen's right edge; the row was already blanked above.
    PutText(io, look::kMessageRow, 2, shown, std::min(static_cast<int>(shown.size()), Console::kColumns - 2));
    UseColor(io, look::kScreen);
}

void Say(Editor& ed, std::string text) {
    ed.message = std::move(text);
    ed.messageIsError = false;
}

void Warn(Editor& ed, std::string text) {
    ed.message = std::move(text);
    ed.messageIsError = true;
}

bool IsExtended(const std::string& key, int scan) { return key == key::extended(scan); }

bool AskYesNo(Editor& ed, const std::string& question) {
    Warn(ed, question);
    DrawMessage(ed);
    // Places the cursor just after " question " on the message line: a 24-byte question puts it at
    // column 28, never beyond the last column.
    ed.io.moveCursor(look::kMessageRow, std::min(Console::kColumns, static_cast<int>(question.size()) + 4));
    std::string k = ed.io.waitWholeKey();
    // Clears the question so it does not linger. Any key other than y or Y, Escape included,
    // counts as no.
    Say(ed, "");
    DrawMessage(ed);
    return k == "y" || k == "Y";
}
