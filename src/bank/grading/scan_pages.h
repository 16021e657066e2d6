// Scanned pages as grey images: PNG, JPEG and TIFF (every page of it)
// through leptonica, PDF (every page) rendered through poppler. One page
// at a time, so a long scan never sits in memory whole, and no page larger
// than kMostPixels: a file of a few bytes may declare any size.
#pragma once

#include <functional>
#include <string>

#include <opencv2/core.hpp>

// Resolution at which PDF pages are rendered.
constexpr double kPdfDpi = 200;
// The most pixels a page may have: an A4 page scanned at 1000 dpi. A
// larger one would take gigabytes to decode and is no scan of a sheet.
constexpr double kMostPixels = 100e6;

// Calls `page` with each page (numbered from 1) as an 8-bit grey image,
// and `skipped` with a page that is not read and why. Returns the reason
// when the file cannot be read at all, else "".
std::string forEachScanPage(const std::string& path, const std::function<void(int, const cv::Mat&)>& page,
                            const std::function<void(int, const std::string&)>& skipped);
