// Progress charts as a PDF: one page per student and subject, with the
// figures above a plotted chart of the scores over time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "paper/sheet_layout.h"

struct ProgressPage {
    std::string title;                                        // UTF-8
    std::vector<std::pair<std::string, std::string>> figures;  // label, value (UTF-8)
    std::vector<int> scores;                                  // percent, oldest first
    std::string firstDate, lastDate;                          // under the chart's ends
};

// Writes the PDF to `path`. False, with the reason in `problem`, when it
// cannot be written.
bool renderProgressPdf(const std::vector<ProgressPage>& pages, Paper paper, const std::string& path,
                       std::string* problem);
