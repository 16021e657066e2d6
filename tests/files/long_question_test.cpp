// How a question's text is laid out, what a long question may hold, and
// the leading part of it that its records keep.
#include <gtest/gtest.h>

#include "files/long_question.h"
#include "files/subject_pair.h"

namespace {

using Lines = std::vector<std::string>;

// words joins count copies with single blanks. For example, words(20, "option") gives 20 × 6 + 19
// = 139 characters.
std::string words(int count, const char* word = "word") {
    std::string out;
    for (int k = 0; k < count; ++k) out += (k ? " " : "") + std::string(word);
    return out;
}

}  // namespace

// An authored line flagged true is code: it keeps its indentation and its blank lines. Unflagged
// lines are trimmed and wrapped. In the second case, a, b, c and the code line would need 4 lines
// against a limit of 3, so the plain breaks give way and join as "a b c". In the fourth case, 4
// blanks + 60 characters + " tail" pass 65, so the line wraps at the blank and "tail" keeps the
// same 4-blank indentation.
TEST(LayoutQuestionText, KeepsBreaksAndIndentationWhileTheyFit) {
    const std::string w60(60, 'w');
    const struct {
        const char* what;
        std::vector<AuthoredLine> authored;
        int maxLines;
        Lines lines;
    } cases[] = {
        {"each line wraps on its own", {{"Which of these", false}, {"  is right?  ", false}}, 8, {"Which of these", "is right?"}},
        {"breaks that would pass the limit give way",
         {{"a", false}, {"b", false}, {"c", false}, {"int x;", true}},
         3, {"a b c", "int x;"}},
        {"code keeps its indentation and its blank lines",
         {{"What does it print?", false}, {"if (x)", true}, {"    f();", true}, {"", true}, {"g();", true}},
         8, {"What does it print?", "if (x)", "    f();", "", "g();"}},
        {"a long indented line wraps under its indentation",
         {{"    " + w60 + " tail", true}}, 8, {"    " + w60, "    tail"}},
        {"blank lines at either end go", {{"", true}, {"x", false}, {"   ", true}}, 8, {"x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(layoutQuestionText(c.authored, c.maxLines), c.lines) << c.what;
}

// The text may take 8 lines of 65 characters, with at most 5 choices and 16 lines in all. In the
// first case, "c57 c57" wraps to 2 choice lines, b, c and d take one each, and words(30), of 149
// characters, takes 3: 8 choice lines. One more c57 makes 9, so 17 lines in all.
TEST(LongLimitProblems, NameTheLimitAndHowFarPastIt) {
    const std::string c57(57, 'c');
    const struct {
        const char* what;
        LongQuestion q;
        Lines reasons;
    } cases[] = {
        {"eight lines and eight of choices", {Lines(8, "t"), {c57 + " " + c57, "b", "c", "d", words(30)}}, {}},
        {"nine lines of text", {Lines(9, "t"), {"a", "b"}}, {"question text longer than eight lines (9 lines of 65)"}},
        {"six choices", {{"t"}, Lines(6, "x")}, {"more than five choices (6)"}},
        {"seventeen lines in all",
         {Lines(8, "t"), {c57 + " " + c57 + " " + c57, "b", "c", "d", words(30)}},
         {"question and choices longer than 16 lines (17 lines: 8 of text, 9 of choices)"}},
        {"a line past its width", {{std::string(66, 't')}, {"a", "b"}},
         {"line 1 of the question text has 66 characters, more than 65"}},
    };
    // An empty list of reasons means the question is within every limit. Otherwise each broken
    // limit is named, with its count.
    for (const auto& c : cases) EXPECT_EQ(longLimitProblems(c.q), c.reasons) << c.what;
}

// A question fits its records only with at most 3 text lines of up to 65 characters, choices of up
// to 57 characters, and no indented line after the first.
TEST(FitsRecords, OnlyWhatTheRecordsShowWhole) {
    const struct {
        const char* what;
        LongQuestion q;
        bool fits;
    } cases[] = {
        {"three lines, choices of 57", {Lines(3, std::string(65, 't')), {std::string(57, 'a'), "b"}}, true},
        {"four lines", {Lines(4, "t"), {"a", "b"}}, false},
        {"a choice of 58", {{"t"}, {std::string(58, 'a'), "b"}}, false},
        // The printed test would end the question at such a line.
        {"an indented second line", {{"t", "  code"}, {"a", "b"}}, false},
        {"an indented first line", {{"  code", "t"}, {"a", "b"}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(fitsRecords(c.q), c.fits) << c.what;
}

// The width includes the three dots, so "0123456789X" at width 10 keeps 7 characters. In "abcdef
// ghijk" the blank at index 6 is close enough to the cut to end the text there. In "abc defgh ij"
// the only usable blank is at index 3, too far back, so the word is cut at 7 characters.
TEST(CutWithEllipsis, EndsInThreeDotsWithinTheWidth) {
    const struct {
        std::string text;
        size_t width;
        std::string cut;
    } cases[] = {
        {"short", 10, "short"},
        {"0123456789", 10, "0123456789"},
        {"0123456789X", 10, "0123456..."},
        {"abc defgh ij", 10, "abc def..."},      // no blank near the end: the word is cut
        {"abcdef ghijk", 10, "abcdef..."},       // a blank near the end: cut there
    };
    for (const auto& c : cases) EXPECT_EQ(cutWithEllipsis(c.text, c.width), c.cut) << c.text;
}

// The question record is three 65-character lines padded with blanks, then a 2-byte word of zeros.
// Each choice takes a 60-character slot prefixed "A) ", "B) " and so on. Unused slots of the 300
// are blanks.
TEST(RecordsOf, AQuestionThatFitsIsStoredWhole) {
    BankQuestion b = recordsOf({{"What?", "Second line"}, {"yes", "no"}}, 2);
    EXPECT_EQ(b.question.encode(), fixedWidth("What?", 65) + fixedWidth("Second line", 130) + std::string(2, '\0'));
    EXPECT_EQ(b.answer.encode().substr(0, 300), fixedWidth("A) yes", 60) + fixedWidth("B) no", 60) + std::string(180, ' '));
    EXPECT_EQ(b.answer.correctChoice, 2);
}

// The cut record drops the indentation of "  two" and the empty line. "three" takes the last text
// line and ends with "..." because more text follows. The 139-character choice is cut with an
// ellipsis so that, with its "B) " prefix, it stays within 60.
TEST(RecordsOf, ALongQuestionKeepsItsLeadingPartMarkedAsCut) {
    const std::string t65(65, 't');
    const std::string choice = words(20, "option");   // 139 characters
    BankQuestion b = recordsOf({{"one", "  two", "", "three", "four"}, {"short", choice, "c"}}, 3);
    EXPECT_EQ(trimField(b.question.textLine1), "one");
    EXPECT_EQ(trimField(b.question.textLine2), "two");   // no indentation, no empty line in a cut record
    EXPECT_EQ(trimField(b.question.textLine3), "three...");
    EXPECT_EQ(trimField(b.answer.choiceLine1), "A) short");
    EXPECT_EQ(trimField(b.answer.choiceLine2), "B) option option option option option option option...");
    EXPECT_LE(trimField(b.answer.choiceLine2).size(), 60u);
    EXPECT_EQ(trimField(b.answer.choiceLine3), "C) c");
    EXPECT_EQ(b.answer.correctChoice, 3);

    // A full 65-character third line that is followed by more text keeps 62 characters plus "...",
    // which is still 65.
    BankQuestion full = recordsOf({{t65, t65, t65, "more"}, {"a", "b"}}, 1);
    EXPECT_EQ(full.question.textLine3, std::string(62, 't') + "...");
}
