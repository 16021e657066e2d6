// Code pages from iconv: the letters of each, the names that choose them,
// and the screen showing stored text through the chosen one while the
// program's own frames keep their code page 437 glyphs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace {

// Looks the page up by name and turns a failed lookup into a test failure that carries the problem
// text; on failure it falls back to page 437, so the caller still gets a page and the remaining
// checks run instead of dereferencing an empty result.
CodePage page(const char* name) {
    std::string problem;
    auto p = CodePage::named(name, &problem);
    EXPECT_TRUE(p) << name << ": " << problem;
    return p ? *p : *CodePage::named("437", &problem);
}

}  // namespace

TEST(CodePage, EachHasItsLettersAndKeepsAscii) {
    const struct {
        const char* name;
        unsigned char byte;
        char32_t letter;
    } cases[] = {
        {"437", 0x82, U'é'}, {"437", 0xE1, U'ß'}, {"cp850", 0xB7, U'À'}, {"CP852", 0x9F, U'č'},
        {"857", 0x9E, U'Ş'}, {"860", 0x84, U'ã'},  {"863", 0x84, U'Â'},   {"865", 0x9B, U'ø'},
        {"866", 0x80, U'А'}, {"866", 0xEF, U'я'},  {"737", 0x80, U'Α'},   {"869", 0xD6, U'α'},
    };
    // Each case is checked in both directions, byte to letter and letter back to byte, and 'A'
    // must map to itself, so a page whose upper half is right but whose ASCII half shifted still
    // fails. Names come with and without a "cp" or "CP" prefix, so the lookup must accept either
    // form.
    for (const auto& c : cases) {
        CodePage p = page(c.name);
        EXPECT_EQ(p.toUnicode(c.byte), c.letter) << c.name;
        EXPECT_EQ(p.fromUnicode(c.letter), c.byte) << c.name;
        EXPECT_EQ(p.toUnicode('A'), U'A') << c.name;
    }
    CodePage cyrillic = page("866");
    EXPECT_EQ(cyrillic.decode("\x8F\xE0\xA8\xA2\xA5\xE2!"), "Привет!");
    std::u32string missing;
    // encode puts "?" in place of a letter the page lacks and records that letter in missing: é is
    // absent from 866, while the comma and the blank pass through as ASCII.
    EXPECT_EQ(cyrillic.encode("Привет, é", &missing), "\x8F\xE0\xA8\xA2\xA5\xE2, ?");
    EXPECT_EQ(missing, U"é");
}

TEST(CodePage, AnUnknownSettingIsOneClearError) {
    const struct {
        const char* setting;
        const char* error;
    } cases[] = {
        {"999", "CERTPREP_CODEPAGE: code page 999 is unknown here"},
        {"cyrillic", "CERTPREP_CODEPAGE: \"cyrillic\" is no code page number (such as 437, 850 or 866)"},
        {"1026", "CERTPREP_CODEPAGE: code page 1026 is no DOS code page (byte 32 is not ASCII)"},
    };
    // The three ways a setting can fail: a number iconv does not know, a word that is no number,
    // and a known page whose byte 32 is not the ASCII blank.
    for (const auto& c : cases) {
        setenv("CERTPREP_CODEPAGE", c.setting, 1);
        std::string problem;
        EXPECT_FALSE(chooseStoredCodePage(&problem)) << c.setting;
        EXPECT_EQ(problem, c.error);
        // A refused setting must not change the stored page, which stays at 437 after every failed
        // choice.
        EXPECT_EQ(storedCodePage().number(), 437) << c.setting;
    }
    setenv("CERTPREP_CODEPAGE", "866", 1);
    std::string problem;
    EXPECT_TRUE(chooseStoredCodePage(&problem));
    EXPECT_EQ(storedCodePage().number(), 866);
    // The stored code page is shared across tests, so the variable is removed and 437 is put back;
    // otherwise later tests would show stored text through 866.
    unsetenv("CERTPREP_CODEPAGE");
    setStoredCodePage(page("437"));
}

TEST(CodePage, StoredTextShowsInItsCodePageAndFramesKeepTheirGlyphs) {
    setStoredCodePage(page("866"));
    FaultRule faults;
    Console console(faults);
    // printText and printStored read the same upper-half bytes differently: program text is read
    // as code page 437, while stored text goes through the chosen page, so one byte value can
    // become a box line or a Cyrillic letter.
    console.printText("\xC9\xCD\xB2\x18");         // the program's frame, shade and arrow
    console.printStored("\x8F\xE0\xA8\xA2\xA5\xE2");   // a question's text
    // Each row in dump() is labelled with its number followed by "|". The text after " 1|" is row
    // 1, and the part before the first double blank is what was printed on it.
    std::string row = console.dump().substr(console.dump().find(" 1|") + 3);
    EXPECT_EQ(row.substr(0, row.find("  ")), "╔═▓↑Привет");
    EXPECT_EQ(cellGlyph(console.cell(1, 1)), U'╔');
    // Column 5 follows the four frame glyphs, so it holds the first stored letter.
    EXPECT_EQ(cellGlyph(console.cell(1, 5)), U'П');
    setStoredCodePage(page("437"));
}
