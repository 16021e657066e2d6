// Words of a text as a reader matches them whatever the letter case or the
// accents: "Opción", "OPCION" and "opcion" are one word, "Все" and "все"
// another. Used to recognise the words people write around questions (a
// spreadsheet's column names, "none of the above") in the languages whose
// code pages the programs support.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// UTF-8 in, lower-case words out: Latin letters lose their accents (ß is
// "s", æ "a"), Greek letters their tonos, Cyrillic and Greek capitals
// become small. Digits stay in words; ",", "/" and "&" are words of their
// own (they join two letters as "and" does); every other character parts
// words.
std::vector<std::string> foldedWords(std::string_view utf8);

// The same words joined by one blank.
std::string foldedText(std::string_view utf8);
