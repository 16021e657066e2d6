// Item analysis written out: a CSV for a spreadsheet and a PDF to read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bank/grading/item_analysis.h"

// Header: test,item,sheets,right,difficulty,discrimination,A,B,C,D,E,blank,several,key
std::string itemReportCsv(const std::vector<TestAnalysis>& tests);

// The PDF's bytes; nullopt and why when the PDF library fails.
std::optional<std::string> itemReportPdf(const std::vector<TestAnalysis>& tests, std::string* problem);
