// Reading a PDF back as a person or a scanner would: its pages as
// pdftotext lays them out, and the QR code on a page that poppler renders.
#pragma once

#include <string>
#include <vector>

// The pages of `pdf` by pdftotext -layout, each without its form feed.
std::vector<std::string> pdfLayoutPages(const std::string& pdf);

// The text of the QR code zxing finds on page `page` (from 1) of `pdf`
// rendered at `dpi` in grey; empty when none is found. Renders into the
// current directory.
std::string qrTextOnPage(const std::string& pdf, int page, int dpi);
