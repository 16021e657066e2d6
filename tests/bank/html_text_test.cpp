// HTML made plain: text without markup takes a short way round the
// parser, and must come out as the parser would give it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bank/formats/html_text.h"

namespace {

TEST(HtmlText, PlainTextReadsAsTheParserReadsIt) {
    const char* const cases[] = {
        "", "   ", "What is 2+2?", "  two  blanks\tand a tab ", "line\r\nends\nand\rreturns",
        "quotes \"and\" 'marks' > and ]]> stay", "a;b#c%d", "\t\n\r",
    };
    // Wrapped in a paragraph, the same text must go through the parser.
    for (const char* c : cases)
        EXPECT_EQ(htmlToText(c).text, htmlToText(std::string("<p>") + c + "</p>").text) << '"' << c << '"';

    std::mt19937 random(12);
    const std::string alphabet = " \t\r\nabcXYZ019.,;:!?\"'>/=-_()[]{}#%*+~`|\\^@$";
    for (int round = 0; round < 500; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        EXPECT_EQ(htmlToText(text).text, htmlToText("<p>" + text + "</p>").text) << '"' << text << '"';
    }
}

TEST(HtmlText, TextPastPlainAsciiStillGoesThroughTheParser) {
    EXPECT_EQ(htmlToText("a &amp; b").text, "a & b");
    EXPECT_EQ(htmlToText("caf\xC3\xA9\xC2\xA0 au lait").text, "caf\xC3\xA9 au lait");
    EXPECT_EQ(htmlToText("one<br>two").text, "one two");
}

}  // namespace
