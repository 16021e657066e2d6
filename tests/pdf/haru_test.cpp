// The text each PDF font is given: stored bytes through the stored code
// page for the TrueType font, WinAnsi for the standard ones, and text cut
// to fit never left with half a letter.
#include <gtest/gtest.h>

#include <string>

#include "pdf/haru.h"
#include "platform/code_page.h"

namespace {

// The stored code page for one test, and 437 again after it.
struct StoredCodePage {
    explicit StoredCodePage(const char* name) { set(name); }
    ~StoredCodePage() { set("437"); }
    static void set(const char* name) {
        std::string problem;
        setStoredCodePage(*CodePage::named(name, &problem));
    }
};

Fonts fontsWith(bool unicode) {
    Fonts fonts(nullptr);   // the text helpers never draw
    if (unicode) fonts.useUnicode(nullptr, nullptr);
    return fonts;
}

}  // namespace

TEST(HaruText, StoredBytesBecomeWhatTheFontDraws) {
    const struct {
        const char* codePage;
        bool unicode;
        std::string stored, drawn;
    } cases[] = {
        {"437", false, "Caf\x82 \x9C", "Caf\xE9 \xA3"},              // é and £ have WinAnsi places
        {"437", false, "\xC9\xCD\xBB", "+=+"},                       // frames fall back to stand-ins
        {"866", true, "\x8E\xA1\xE9\xA8\xA5 \xA7\xAD\xA0\xAD\xA8\xEF", "Общие знания"},
        {"866", true, "A\x1B[31m\x7F", "A←[31m⌂"},                   // control bytes show their glyphs
        {"866", true, "\xFF", " "},                                  // the code page's own blank
        {"737", true, "\x80\x81\x82", "ΑΒΓ"},
    };
    for (const auto& c : cases) {
        StoredCodePage page(c.codePage);
        EXPECT_EQ(storedText(fontsWith(c.unicode), c.stored), c.drawn) << c.codePage << ": " << c.stored;
    }
}

TEST(HaruText, Utf8KeepsItsLettersOnlyWhereTheFontHasThem) {
    const struct {
        bool unicode;
        std::string utf8, drawn;
    } cases[] = {
        {false, "José → Ana", "Jos\xE9 -> Ana"},
        {false, "Анна", "????"},
        {true, "Анна → José", "Анна → José"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8Text(fontsWith(c.unicode), c.utf8), c.drawn) << c.utf8;
}

TEST(HaruText, CuttingTakesOffWholeLetters) {
    const struct {
        bool unicode;
        std::string text, cut;
    } cases[] = {
        {true, "Об", "О"}, {true, "О", ""}, {true, "a€", "a"}, {false, "Jos\xE9", "Jos"}, {false, "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        dropLastCharacter(fontsWith(c.unicode), text);
        EXPECT_EQ(text, c.cut) << c.text;
    }
}
