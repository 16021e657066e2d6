// Reading one item from a typed entry, as inputLine and inputNumber do.
// An empty optional means the entry is refused ("Redo from start").
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> parseEntryText(std::string_view entry);
std::optional<float> parseEntryNumber(std::string_view entry);

// The value of the decimal number at the start of text, ignoring whatever
// follows it; 0 when the text does not start with one.
double leadingNumber(std::string_view text);
