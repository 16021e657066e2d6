// Scanned pages as grey images: PNG, JPEG and TIFF (every page of it)
// through leptonica, PDF (every page) rendered through poppler. One page
// at a time, so a long scan never sits in memory whole.
#pragma once

#include <functional>
#include <string>

#include <opencv2/core.hpp>

// Resolution at which PDF pages are rendered.
constexpr double kPdfDpi = 200;

// Calls `page` with each page (numbered from 1) as an 8-bit grey image.
// Returns the reason when the file cannot be read at all, else "".
std::string forEachScanPage(const std::string& path, const std::function<void(int, const cv::Mat&)>& page);
