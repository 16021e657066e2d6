// Wrapping question text into the stored lines, and which characters the
// bank can hold.
#include <gtest/gtest.h>

#include "bank/formats/held_question.h"

TEST(WrapText, BreaksAtBlanksAndNeverStartsALineWithOne) {
    const std::string w65(65, 'w');
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"  short  ", {"short  "}},
        {w65, {w65}},                                            // exactly one line
        {w65 + " next", {w65, "next"}},                          // the blank at column 66 is the break
        {"aa " + std::string(62, 'b') + " cc", {"aa " + std::string(62, 'b'), "cc"}},
        {"aa " + std::string(64, 'b'), {"aa", std::string(64, 'b')}},   // a word moves whole
        {std::string(60, 'x') + "     " + "y", {std::string(60, 'x'), "y"}},  // blanks at a break vanish
        {std::string(70, 'z'), {std::string(65, 'z'), "zzzzz"}},       // a word too long is cut
        {"a  b", {"a  b"}},                                      // blanks inside a line stay
    };
    for (const auto& c : cases) EXPECT_EQ(wrapText(c.text, 65), c.lines) << "\"" << c.text << "\"";
}

TEST(ToBankText, ConvertsWhatCodePage437HasAndReportsTheRest) {
    const struct {
        std::string utf8;
        std::optional<std::string> cp437;
        const char* reason;
    } cases[] = {
        {"plain", "plain", ""},
        {"é ü ñ Ä ß ½ °", "\x82 \x81 \xA4 \x8E \xE1 \xAB \xF8", ""},
        {"tab\there", "tab here", ""},
        {"\u2018a\u2019 \u201Cb\u201D c\u2014d e\u2026", "'a' \"b\" c-d e...", ""},
        {"\u20AC5", std::nullopt, "\"\u20AC\" (U+20AC) has no code page 437 form"},
        {"\xC3(", std::nullopt, "not valid UTF-8 text"},
        {"bell\a", std::nullopt, "control character (code 7) in the text"},
        {"\u263A", std::nullopt, "control character (code 1) in the text"},   // the glyph of a control code
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(toBankText(c.utf8, &reason), c.cp437) << c.utf8;
        EXPECT_EQ(reason, c.reason) << c.utf8;
    }
}

TEST(HoldQuestion, FillsTheRecordsToTheirWidths) {
    SourceQuestion source;
    source.text = {"What?"};
    source.choices = {"yes", "no"};
    source.right = {2};
    HeldQuestion h = holdQuestion(source);
    ASSERT_TRUE(h.held) << h.reason;
    EXPECT_EQ(h.held->question.encode(), fixedWidth("What?", 195) + std::string(2, '\0'));
    EXPECT_EQ(h.held->answer.encode().substr(0, 120), fixedWidth("A) yes", 60) + fixedWidth("B) no", 60));
    EXPECT_EQ(h.held->answer.encode().substr(120, 180), std::string(180, ' '));
    EXPECT_EQ(h.held->answer.correctChoice, 2);
}
