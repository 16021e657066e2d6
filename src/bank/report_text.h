// Small pieces of the bank tool's reports: text from files or the command
// line made safe for a terminal, and today's date for printouts.
#pragma once

#include <string>
#include <string_view>

// Control characters (and DEL) become '?', so that no byte of a name or a
// file ever reaches the terminal as a control code.
std::string shownText(std::string_view text);

// Today's local date, YYYY-MM-DD.
std::string todayText();

// The text with every byte outside printable ASCII as '?': for names that
// go into a code page 437 printout.
std::string asciiText(std::string_view text);
