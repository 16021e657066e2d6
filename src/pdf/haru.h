// What the PDF writers of this folder share about libharu: the fonts they
// draw with, and code page 437 text in the fonts' WinAnsi encoding.
#pragma once

#include <hpdf.h>

#include <string>
#include <string_view>

// Each font is made the first time something is drawn with it: libharu
// measures every character of a font as it makes it, and most documents
// draw with two of the four.
class Fonts {
public:
    explicit Fonts(HPDF_Doc doc) : doc_(doc) {}
    HPDF_Font courier() const { return made(courier_, "Courier"); }
    HPDF_Font courierBold() const { return made(courierBold_, "Courier-Bold"); }
    HPDF_Font helvetica() const { return made(helvetica_, "Helvetica"); }
    HPDF_Font helveticaBold() const { return made(helveticaBold_, "Helvetica-Bold"); }
    // Courier knows only Western letters; a stored code page with others
    // (Cyrillic, Greek, Turkish...) has the stream drawn with a TrueType
    // font in UTF-8.
    bool unicode() const { return unicode_; }
    void useUnicode(HPDF_Font regular, HPDF_Font bold) {
        courier_ = regular;
        courierBold_ = bold;
        unicode_ = true;
    }

private:
    HPDF_Font made(HPDF_Font& font, const char* name) const {
        if (!font) font = HPDF_GetFont(doc_, name, "WinAnsiEncoding");
        return font;
    }

    HPDF_Doc doc_;
    mutable HPDF_Font courier_ = nullptr, courierBold_ = nullptr, helvetica_ = nullptr, helveticaBold_ = nullptr;
    bool unicode_ = false;
};

// The WinAnsiEncoding text that shows code page 437 text.
std::string toWinAnsiText(std::string_view cp437);

// Text whose baseline starts at (x, y), in libharu's points from the
// page's bottom-left corner; the caller has begun a text object.
void putText(HPDF_Page page, HPDF_Font font, double size, double x, double y, const std::string& winAnsi);
double textWidth(HPDF_Page page, HPDF_Font font, double size, const std::string& winAnsi);
