// The score log test.sco as text: a table like certprep's own listing, or
// CSV for a spreadsheet.
#pragma once

#include <string>
#include <string_view>

// Every whole record of the log, oldest first; a partial record at the
// end is left out. Text fields are UTF-8.
std::string scoreTable(std::string_view log);
std::string scoreCsv(std::string_view log);
