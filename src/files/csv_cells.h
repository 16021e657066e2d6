// Cells of the CSV files the programs write for spreadsheets: scores, the
// review history, grades, gradebooks and item analysis. One writer for all
// of them, so that a name typed at a prompt or a file's name can never
// become a live formula where a teacher opens the file.
#pragma once

#include <string>
#include <string_view>

// A text cell: in double quotes when it holds a separator, a quote, a line
// break or blanks at its ends; with an apostrophe in front when it begins
// with = + - @, a tab or a carriage return, which spreadsheets would take
// for the start of a formula. Numbers that are data (a score, a count,
// even a negative one) are written as numbers, not through here.
std::string csvText(std::string_view text);
