// What the PDF writers share about libharu: a document that keeps the
// first error the library reports and hands back its bytes, the fonts they
// draw with, and text in the encoding of those fonts.
#pragma once

#include <hpdf.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The library reports errors through a callback and goes on; the first
// one is the cause, the later ones follow from it.
struct HaruError {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

// One document, freed with its owner. It stays where it was made: the
// library holds the address of its error.
class HaruDocument {
public:
    // `creator` goes into the document's information; without `compressed`
    // the document is larger but made in a fraction of the time.
    explicit HaruDocument(const char* creator, bool compressed = true);
    HaruDocument(const HaruDocument&) = delete;
    HaruDocument& operator=(const HaruDocument&) = delete;

    // Null when the library could not start.
    HPDF_Doc get() const { return doc_.get(); }
    // Started, and nothing has failed since.
    bool ok() const { return doc_ && error_.code == HPDF_OK; }
    // The finished document; nullopt, with the reason, when anything failed.
    std::optional<std::string> bytes(std::string* problem);

private:
    struct Free {
        void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
    };
    HaruError error_;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, Free> doc_;
};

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
    // (Cyrillic, Greek, Turkish...) has the stream, and every other text
    // from the data files, drawn with a TrueType font in UTF-8.
    bool unicode() const { return unicode_; }
    // The font for text from the data files (titles, names, dates): the
    // program's own words may keep Helvetica, these need the letters.
    HPDF_Font stored(bool bold = false) const {
        if (unicode_) return bold ? courierBold() : courier();
        return bold ? helveticaBold() : helvetica();
    }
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

// The standard fonts, and the TrueType ones when the stored code page is
// not 437 (and the fonts are installed).
Fonts chooseFonts(HPDF_Doc doc);

// The WinAnsiEncoding text that shows code page 437 text.
std::string toWinAnsiText(std::string_view cp437);
// Stored bytes as the text the stored font draws: UTF-8 through the
// stored code page, or WinAnsi read as code page 437.
std::string storedText(const Fonts& fonts, std::string_view stored);
// One stored byte of the same, added to `out` (a line of the printout is
// built in one buffer).
void appendStoredByte(std::string& out, const Fonts& fonts, unsigned char byte);
// UTF-8 as the text the stored font draws; WinAnsi keeps Latin-1 and shows
// '?' for the rest.
std::string utf8Text(const Fonts& fonts, std::string_view utf8);
// Takes the last character off text made by the two above, never half of
// a UTF-8 sequence, so that text cut to fit stays text.
void dropLastCharacter(const Fonts& fonts, std::string& text);

// Text whose baseline starts at (x, y), in libharu's points from the
// page's bottom-left corner; the caller has begun a text object.
void putText(HPDF_Page page, HPDF_Font font, double size, double x, double y, const std::string& text);
double textWidth(HPDF_Page page, HPDF_Font font, double size, const std::string& text);
