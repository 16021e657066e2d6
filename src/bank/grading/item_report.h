// Item analysis written out: a CSV for a spreadsheet and a PDF to read,
// both in the numbers and letters of one version of the test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bank/grading/item_analysis.h"
#include "paper/sheet_layout.h"

// Header: test,title,item,number,versions,text,sheets,right,difficulty,
// discrimination,key,bank_key,A,B,C,D,E,blank,several,flags. A statistic
// that is undefined (nobody held the item; everyone right or wrong) is an
// empty cell.
std::string itemReportCsv(const std::vector<TestAnalysis>& tests, char version);

// The PDF's bytes; nullopt and why when the PDF library fails.
std::optional<std::string> itemReportPdf(const std::vector<TestAnalysis>& tests, char version, Paper paper,
                                         std::string* problem);

// What an item's flags say, in the version's letters: "" when none.
std::string itemFlags(const ItemStats& stats, const ItemView& view);
