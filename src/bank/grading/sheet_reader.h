// Reading one scanned answer sheet: its registration marks, the QR code
// and the darkness of every bubble. The only place that looks at pixels;
// what the marks mean is judged elsewhere, from the numbers read here.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "bank/grading/judge.h"
#include "paper/sheet_code.h"
#include "paper/sheet_layout.h"

struct SheetReading {
    SheetCode code;
    SheetLayout layout;
    cv::Matx33d pageToImage;       // page points to image pixels
    SheetDarkness darkness;
};

struct SheetOutcome {
    std::optional<SheetReading> reading;
    std::string skipped;           // why the page was not read, when it was not
};

SheetOutcome readSheet(const cv::Mat& grey);

// Where a point of the page lies in the image.
cv::Point2d imagePoint(const cv::Matx33d& pageToImage, PagePoint p);
