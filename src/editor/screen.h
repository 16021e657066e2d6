// What every screen of the editor shares: the blue backdrop with its title
// bar and help line, double-line frames, the message line, and key reads.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/platform.h"

struct Editor;

namespace look {
constexpr Color kScreen{14, 1};     // yellow on blue
constexpr Color kFrame{11, 1};      // light cyan on blue
constexpr Color kBar{0, 3};         // black on cyan: title bar and help line
constexpr Color kChosen{15, 3};     // the highlighted list entry
constexpr Color kField{7, 0};       // an entry field
constexpr Color kActiveField{15, 0};
constexpr Color kError{15, 4};      // white on red
constexpr int kMessageRow = 23;
constexpr int kHelpRow = 25;
}  // namespace look

// Code page 437 glyphs the screens use.
namespace glyph {
constexpr char kUp = 24, kDown = 25, kEnterMark = 17;
}  // namespace glyph

void UseColor(Platform& io, Color color);

// Clears to blue, draws the title bar with `context` at its right end and
// the help line on row 25.
void DrawBackdrop(Editor& ed, std::string_view context, std::string_view help);

// A double-line frame with `title` set into its top edge.
void DrawFrame(Platform& io, int top, int left, int bottom, int right, std::string_view title);

// Puts text as stored, every byte as its glyph, cut or blank-filled to
// `width`, in the current colours. Stored text may hold control codes that
// printText would act on; here they only show.
void PutText(Platform& io, int row, int column, std::string_view text, int width);

// Shows ed.message on the message line (or blanks the line).
void DrawMessage(Editor& ed);
void Say(Editor& ed, std::string text);
void Warn(Editor& ed, std::string text);

bool IsExtended(const std::string& key, int scan);

// Asks on the message line; only Y (either case) says yes.
bool AskYesNo(Editor& ed, const std::string& question);
