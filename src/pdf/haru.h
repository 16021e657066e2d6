// What the PDF writers of this folder share about libharu: the fonts they
// draw with, and code page 437 text in the fonts' WinAnsi encoding.
#pragma once

#include <hpdf.h>

#include <string>
#include <string_view>

struct Fonts {
    HPDF_Font courier;
    HPDF_Font courierBold;
    HPDF_Font helvetica;
    HPDF_Font helveticaBold;
};

// The WinAnsiEncoding text that shows code page 437 text.
std::string toWinAnsiText(std::string_view cp437);

// Text whose baseline starts at (x, y), in libharu's points from the
// page's bottom-left corner; the caller has begun a text object.
void putText(HPDF_Page page, HPDF_Font font, double size, double x, double y, const std::string& winAnsi);
double textWidth(HPDF_Page page, HPDF_Font font, double size, const std::string& winAnsi);
