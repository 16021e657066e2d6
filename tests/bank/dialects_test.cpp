// The dialects real files are written in: Aiken labels without a blank,
// GIFT questions run together and true/false, CSV with other separators,
// headers in any order and answers as numbers; which format a file is when
// its name does not say; and the encodings files come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/formats/formats.h"
#include "bank/text_encoding.h"
#include "platform/code_page.h"

namespace {

std::string summary(const BankQuestion& b) {
    std::string out;
    for (int k = 1; k <= 3; ++k) {
        std::string line = trimField(b.question.textLine(k));
        if (!line.empty()) out += (out.empty() ? "" : "|") + storedCodePage().decode(line);
    }
    out += " / ";
    auto choices = sourceChoicesOf(b.answer);
    for (size_t k = 0; k < choices.size(); ++k) out += (k ? "|" : "") + storedCodePage().decode(choices[k]);
    return out + " / " + static_cast<char>('A' + b.answer.correctChoice - 1);
}

struct Case {
    BankFormat format;
    const char* what;
    std::string input;
    std::vector<std::string> held;
    std::vector<std::string> reported;   // "LINE: reason", skipped then warnings
};

}  // namespace

TEST(Dialects, ReadAsTeachersWriteThem) {
    const Case cases[] = {
        {BankFormat::Aiken, "labels with no blank after them, as Moodle reads them",
         "Which?\nA)one\nB)two\nANSWER: B\n\nAnd?\nA.x y\nB.z\nANSWER: A\n", {"Which? / one|two / B", "And? / x y|z / A"}, {}},
        {BankFormat::Gift, "questions with no blank line between are two, and said to be",
         "::Q1:: First? {=a ~b}\n::Q2:: Second? {~c =d}\nThird? {=e ~f}\n",
         {"First? / a|b / A", "Second? / c|d / B", "Third? / e|f / A"},
         {"1: this question runs into the next without a blank line; read as two (the next starts at line 2)",
          "2: this question runs into the next without a blank line; read as two (the next starts at line 3)"}},
        {BankFormat::Gift, "answers over several lines still end their question",
         "Q1 {\n=a\n~b\n}\nQ2 {\n~c\n=d\n}\n", {"Q1 / a|b / A", "Q2 / c|d / B"},
         {"1: this question runs into the next without a blank line; read as two (the next starts at line 5)"}},
        {BankFormat::Gift, "text after the answers on the same line is a missing word",
         "The sun rises in the {=east ~west} every day.\n", {"The sun rises in the _____ every day. / east|west / A"}, {}},
        {BankFormat::Gift, "a gap typed against a word gets its blank; punctuation after it stays against it",
         "We are students of{=anatomy ~physics}, for life.\n\nThe sea is {~red =blue}.\n",
         {"We are students of _____, for life. / anatomy|physics / A", "The sea is _____. / red|blue / B"}, {}},
        {BankFormat::Gift, "a text format before a choice is dropped as before the question, as Moodle writes it",
         "Colour? {\n=yellow # good\n~[html]<b>red</b> # no\n~[plain]blue\n~ [markdown]green\n}\n",
         {"Colour? / yellow|red|blue|green / A"}, {}},
        {BankFormat::Gift, "true and false in each spelling, feedback dropped",
         "A {T}\n\nB {FALSE#no}\n\nC {true}\n\nD { F }\n",
         {"A / True|False / A", "B / True|False / B", "C / True|False / A", "D / True|False / B"}, {}},
        {BankFormat::Csv, "semicolons, a header in its own order, answers as numbers, other columns passed over",
         "Answer;Notes;Question;Option 1;Option 2;Option 3\r\n2;x;Capital?;Lyon;Paris;Nice\r\n3;;Sum?;1;2;3\r\n",
         {"Capital? / Lyon|Paris|Nice / B", "Sum? / 1|2|3 / C"}, {}},
        {BankFormat::Csv, "tabs, choice columns by letter, the key column, letters in lower case",
         "key\tquestion\tA\tB\tC\tD\tE\nd\tPick\t1\t2\t3\t4\t\n", {"Pick / 1|2|3|4 / D"}, {}},
        {BankFormat::Csv, "no header: two to five choices between the question and the answer",
         "Q1,a,b,2\nQ2,a,b,c,d,e,5\nQ3,a,b,c,A\n", {"Q1 / a|b / B", "Q2 / a|b|c|d|e / E", "Q3 / a|b|c / A"}, {}},
        {BankFormat::Csv, "a line break in a quoted choice is one blank; in the question it breaks the line",
         "\"Two\nlines\",\"one\nchoice\",b,1\n", {"Two|lines / one choice|b / A"}, {}},
        {BankFormat::Csv, "a header with answer 1 to 5 columns and the answer column",
         "Question,Answer 1,Answer 2,Correct\nQ,x,y,2\n", {"Q / x|y / B"}, {}},
        {BankFormat::Csv, "Moodle's CSV plugin: choices A to D, then Answer 1 and Answer 2 hold the right letters",
         "questionname,questiontext,A,B,C,D,Answer 1,Answer 2\nQuestion1,Pick?,w,x,y,z,C,\n"
         "Question2,Two?,w,x,y,z,A,B\nQuestion3,Odd?,w,x,y,z,,\n",
         {"Pick? / w|x|y|z / C"},
         {"3: more than one right answer",
          "4: the answer must be a letter from A to E, a number from 1 to 5 or the text of a choice, not \"\""}},
        {BankFormat::Csv, "every reason a row cannot come in, each named",
         "Q,a,,c,9\nR," + std::string(58, 'x') + ",b,1\n", {},
         {"1: the answer must be a letter from A to E or a number from 1 to 5, not \"9\"",
          "2: choice A has 58 characters, more than 57 (60 with its letter)"}},
    };
    for (const Case& c : cases) {
        ImportResult r = importQuestions(c.format, c.input);
        std::vector<std::string> held, reported;
        for (const auto& q : r.questions) held.push_back(summary(q.bank));
        for (const auto& d : r.skipped) reported.push_back(std::to_string(d.line) + ": " + reasonText(d));
        for (const auto& d : r.warnings) reported.push_back(std::to_string(d.line) + ": " + reasonText(d));
        EXPECT_EQ(held, c.held) << formatName(c.format) << ": " << c.what;
        EXPECT_EQ(reported, c.reported) << formatName(c.format) << ": " << c.what;
    }
}

TEST(Dialects, EveryReasonAQuestionCannotComeInIsNamed) {
    ImportResult r = importAiken("Q\nA. " + std::string(60, 'x') + "\nB. \u20AC\nC. c\nD. d\nE. e\nF. f\nANSWER: A\n");
    std::vector<std::string> reasons;
    for (const auto& d : r.skipped) reasons.push_back(std::to_string(d.line) + ": " + reasonText(d));
    EXPECT_EQ(reasons, (std::vector<std::string>{"1: more than five choices (6)",
                                                  "1: choice A has 60 characters, more than 57 (60 with its letter)",
                                                  "1: choice B: \"\u20AC\" (U+20AC) has no code page 437 form"}));
}

TEST(Dialects, TheContentSaysTheFormatWhenTheNameDoesNot) {
    const struct {
        const char* what;
        std::string text;
        BankFormat format;
    } cases[] = {
        {"Moodle XML", "\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n<quiz>", BankFormat::MoodleXml},
        {"Moodle XML without a declaration", "<quiz>\n</quiz>\n", BankFormat::MoodleXml},
        {"GIFT that Moodle named .txt", "// exported\n::Q1:: Why? {\n=a\n~b\n}\n", BankFormat::Gift},
        {"GIFT true/false only", "Sky is blue {T}\n", BankFormat::Gift},
        {"Aiken", "Q?\nA. a\nB. b\nANSWER: A\n", BankFormat::Aiken},
        {"Aiken whose text holds braces", "Is {x} a set?\nA. yes\nB. no\nANSWER: A\n", BankFormat::Aiken},
        {"CSV by semicolons", "Q1;a;b;c;1\nQ2;a;b;c;2\n", BankFormat::Csv},
        {"nothing to go on", "", BankFormat::Aiken},
    };
    for (const auto& c : cases) EXPECT_EQ(sniffFormat(c.text), c.format) << c.what;

    EXPECT_EQ(formatOfFile("bank.XML"), BankFormat::MoodleXml);
    EXPECT_EQ(formatOfFile("dir.gift/bank"), std::nullopt);
    EXPECT_EQ(formatOfFile("export.txt"), std::nullopt);
}

TEST(Dialects, FilesAreDecodedFromTheirEncoding) {
    const struct {
        const char* what;
        std::string bytes;
        std::string encoding;
        std::string utf8;
        const char* read;
    } cases[] = {
        {"UTF-8 as it is", "caf\xC3\xA9", "", "caf\xC3\xA9", "UTF-8"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "a", "", "a", "UTF-8"},
        {"UTF-16 with a little-endian mark", std::string("\xFF\xFEh\0\xE9\0", 6), "", "h\xC3\xA9", "UTF-16LE"},
        {"UTF-16 with a big-endian mark", std::string("\xFE\xFF\0h\x04\x10", 6), "", "h\xD0\x90", "UTF-16BE"},
        {"not UTF-8: Windows-1252", "caf\xE9 \x93q\x94 \x80", "", "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC",
         "Windows-1252"},
        {"a name given wins", "\x81\x82", "CP866", "\xD0\x91\xD0\x92", "CP866"},
    };
    for (const auto& c : cases) {
        std::string problem;
        auto text = decodeText(c.bytes, c.encoding, &problem);
        ASSERT_TRUE(text) << c.what << ": " << problem;
        EXPECT_EQ(text->utf8, c.utf8) << c.what;
        EXPECT_EQ(text->encoding, c.read) << c.what;
    }
    std::string problem;
    EXPECT_FALSE(decodeText("x", "NO-SUCH-ENCODING", &problem));
    EXPECT_EQ(problem, "the encoding \"NO-SUCH-ENCODING\" is unknown (iconv -l lists those known)");
    EXPECT_FALSE(decodeText("\xFF\xFF", "UTF-8", &problem));
    EXPECT_EQ(problem, "byte 1 is not text in UTF-8");
}
