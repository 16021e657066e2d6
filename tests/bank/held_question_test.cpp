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
        {"\u263A", std::nullopt, "\"\u263A\" (U+263A) has no code page 437 form"},   // drawn for a control code only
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
    ASSERT_TRUE(h.held) << (h.reasons.empty() ? "" : h.reasons.front());
    EXPECT_EQ(h.held->question.encode(), fixedWidth("What?", 195) + std::string(2, '\0'));
    EXPECT_EQ(h.held->answer.encode().substr(0, 120), fixedWidth("A) yes", 60) + fixedWidth("B) no", 60));
    EXPECT_EQ(h.held->answer.encode().substr(120, 180), std::string(180, ' '));
    EXPECT_EQ(h.held->answer.correctChoice, 2);
}

namespace {

SourceQuestion sourceOf(std::vector<std::string> text, std::vector<std::string> choices, int right = 1) {
    SourceQuestion s;
    s.text = std::move(text);
    s.choices = std::move(choices);
    s.right = {right};
    return s;
}

}  // namespace

TEST(HoldLongQuestion, AQuestionThatFitsItsRecordsIsHeldAsToday) {
    const SourceQuestion sources[] = {
        sourceOf({"What?"}, {"yes", "no"}, 2),
        sourceOf({std::string(65, 'a') + " " + std::string(65, 'b'), "third"}, {std::string(57, 'c'), "d", "e", "f", "g"}, 5),
        sourceOf({"  indented  "}, {"  a ", "b"}),
    };
    for (const auto& s : sources) {
        HeldQuestion today = holdQuestion(s), now = holdLongQuestion(s);
        ASSERT_TRUE(today.held && now.held) << s.text[0];
        EXPECT_EQ(now.held->question.encode(), today.held->question.encode()) << s.text[0];
        EXPECT_EQ(now.held->answer.encode(), today.held->answer.encode()) << s.text[0];
        EXPECT_FALSE(now.held->whole) << s.text[0];
    }
}

TEST(HoldLongQuestion, HoldsTheWholeTextBesideCutRecords) {
    // Four lines that run together still take four: the author's breaks stand.
    std::vector<std::string> lines;
    for (int k = 1; k <= 4; ++k) lines.push_back("Line " + std::to_string(k) + " " + std::string(50, 'a' + k));
    const std::string longChoice = "a choice of a whole sentence, which runs on past the fifty-seven characters";
    HeldQuestion h = holdLongQuestion(sourceOf(lines, {"short", longChoice}, 2));
    ASSERT_TRUE(h.held) << h.reasons.front();
    ASSERT_TRUE(h.held->whole);
    EXPECT_EQ(h.held->whole->text, lines);
    EXPECT_EQ(h.held->whole->choices, (std::vector<std::string>{"short", longChoice}));
    EXPECT_EQ(trimField(h.held->question.textLine3), lines[2] + "...");
    EXPECT_EQ(trimField(h.held->answer.choiceLine2), "B) a choice of a whole sentence, which runs on past the...");
    EXPECT_EQ(h.held->answer.correctChoice, 2);
    EXPECT_EQ(sourceLinesOf(*h.held), lines);
    EXPECT_EQ(sourceChoicesOf(*h.held), h.held->whole->choices);
}

TEST(HoldLongQuestion, SkipsWhatPassesTheLongLimitsSayingByHowMuch) {
    const std::string sentence(200, 'x');   // four rows of a choice
    const struct {
        const char* what;
        SourceQuestion source;
        std::vector<std::string> reasons;
    } cases[] = {
        {"nine lines", sourceOf(std::vector<std::string>(9, std::string(65, 't')), {"a", "b"}),
         {"question text longer than eight lines (9 lines of 65)"}},
        {"six choices", sourceOf({"t"}, {"a", "b", "c", "d", "e", "f"}), {"more than five choices (6)"}},
        {"seventeen rows", sourceOf(std::vector<std::string>(5, std::string(65, 't')), {sentence, sentence, sentence}),
         {"question and choices longer than 16 lines (17 lines: 5 of text, 12 of choices)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(holdLongQuestion(c.source).reasons, c.reasons) << c.what;
}

TEST(HoldLongQuestion, TheAuthorsBreaksGiveWayBeforeTheTextIsRefused) {
    // Twelve short lines would take twelve rows; run together they take one.
    HeldQuestion h = holdLongQuestion(sourceOf(std::vector<std::string>(12, "word"), {"a", "b"}));
    ASSERT_TRUE(h.held) << h.reasons.front();
    EXPECT_FALSE(h.held->whole);
    EXPECT_EQ(trimField(h.held->question.textLine1), "word word word word word word word word word word word word");
}
