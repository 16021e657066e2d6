// A graded sheet drawn over with what was read from it, for a person to
// check: right answers circled green, wrong ones red with the right bubble
// outlined, faint marks orange.
#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "bank/grading/judge.h"
#include "bank/grading/sheet_reader.h"

cv::Mat annotateSheet(const cv::Mat& grey, const SheetReading& reading, const JudgedSheet& judged);

// Writes a colour image as PNG, whole or not at all, and never through a
// link planted at `path`; false and why on failure.
bool writePng(const std::string& path, const cv::Mat& bgr, std::string* problem);
