// Moodle XML in: real exports of Moodle, the kinds that come in and those
// that are named and left out, HTML made plain, categories, and files
// that are no well-formed XML.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bank/commands.h"
#include "bank/formats/formats.h"
#include "platform/code_page.h"
#include "support/harness.h"

namespace {

const std::string kReal = std::string(CERTPREP_SOURCE_DIR) + "/tests/bank/real/";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string summary(const BankQuestion& b) {
    std::string out;
    for (int k = 1; k <= 3; ++k) {
        std::string line = trimField(b.question.textLine(k));
        if (line.empty()) continue;
        out += (out.empty() ? "" : "|") + storedCodePage().decode(line);
    }
    out += " / ";
    auto choices = sourceChoicesOf(b.answer);
    for (size_t k = 0; k < choices.size(); ++k) out += (k ? "|" : "") + storedCodePage().decode(choices[k]);
    return out + " / " + static_cast<char>('A' + b.answer.correctChoice - 1);
}

struct Seen {
    std::vector<std::string> held, skipped, warnings;
};

Seen seen(const ImportResult& r) {
    Seen s;
    for (const auto& q : r.questions) s.held.push_back(summary(q.bank) + (q.shuffle ? " (shuffle)" : ""));
    for (const auto& d : r.skipped) s.skipped.push_back(std::to_string(d.line) + ": " + d.reason);
    for (const auto& d : r.warnings) s.warnings.push_back(std::to_string(d.line) + ": " + d.reason);
    return s;
}

std::string quiz(const std::string& questions) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

std::string multichoice(const std::string& inside) { return "<question type=\"multichoice\">" + inside + "</question>\n"; }

}  // namespace

TEST(ImportMoodleXml, ReadsMoodlesOwnExports) {
    ImportResult nested = importMoodleXml(fileText(kReal + "nested_categories_with_questions.xml"));
    Seen n = seen(nested);
    EXPECT_EQ(n.held, (std::vector<std::string>{"Testing Iota Question / True|False / A",
                                                "Testing Kappa Question / True|False / A",
                                                "Testing Lambda Question / True|False / A",
                                                "Testing Mu Question / True|False / A"}));
    EXPECT_EQ(n.skipped, (std::vector<std::string>{"55: not a multiple-choice question (essay)"}));
    ASSERT_EQ(nested.categories.size(), 4u);
    EXPECT_EQ(nested.categories[1].path, "Iota/Kappa");
    EXPECT_EQ(nested.categories[1].questions, 2);
    EXPECT_EQ(nested.categories[1].importable, 1);

    // Entities in the XML and HTML inside CDATA, as Moodle writes both.
    Seen h = seen(importMoodleXml(fileText(kReal + "html_chars_in_idnumbers.xml")));
    EXPECT_EQ(h.held, (std::vector<std::string>{"Testing Alpha Question / True|False / A"}));

    Seen m = seen(importMoodleXml(fileText(kReal + "moodle_mixed.xml")));
    EXPECT_EQ(m.held, (std::vector<std::string>{
                          "Which port does HTTP use by default? Pick one. / 80|21|25|443 / A (shuffle)",
                          "What does the tag <code> mark? / A quotation|Computer code|None of the above / B",
                          "A router joins networks & forwards packets. / True|False / B"}));
    EXPECT_EQ(m.skipped, (std::vector<std::string>{
                             "48: not a multiple-choice question (multiple answers)",
                             "58: answer 2 gives partial credit (50%)",
                             "75: not a multiple-choice question (matching)",
                             "81: the question's text is only an image",
                             "90: not a multiple-choice question (cloze)",
                             "96: not a multiple-choice question (essay)"}));
    EXPECT_EQ(m.warnings, (std::vector<std::string>{"27: 2 images or files left out"}));
}

TEST(ImportMoodleXml, FollowsMoodlesRulesForOneRightAnswer) {
    const struct {
        const char* what;
        std::string xml;
        std::vector<std::string> held, skipped;
    } cases[] = {
        {"<single> absent, 1 or true is one answer; fractions at or below 0 are wrong",
         quiz(multichoice("<questiontext><text>Q1</text></questiontext>"
                          "<answer fraction=\"0\"><text>a</text></answer><answer fraction=\"100\"><text>b</text></answer>") +
              multichoice("<single>1</single><questiontext><text>Q2</text></questiontext>"
                          "<answer fraction=\"100.0000000\"><text>a</text></answer>"
                          "<answer fraction=\"-50\"><text>b</text></answer>")),
         {"Q1 / a|b / B", "Q2 / a|b / A"}, {}},
        {"no answer at 100, or two",
         quiz(multichoice("<questiontext><text>Q1</text></questiontext>"
                          "<answer fraction=\"0\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer>") +
              multichoice("<questiontext><text>Q2</text></questiontext>"
                          "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"100\"><text>b</text></answer>")),
         {}, {"3: no right answer", "4: more than one right answer"}},
        {"entities are decoded once, after the tags; blocks and runs of white space are one blank",
         quiz(multichoice("<questiontext format=\"html\"><text>&lt;p&gt;Is &amp;lt;b&amp;gt; bold?&lt;/p&gt;"
                          "&lt;ul&gt;&lt;li&gt;one&lt;/li&gt;&lt;li&gt;two  \n three&lt;/li&gt;&lt;/ul&gt;</text></questiontext>"
                          "<answer fraction=\"100\"><text>&lt;i&gt;Yes&lt;/i&gt;</text></answer>"
                          "<answer fraction=\"0\"><text>No &amp;amp; never</text></answer>")),
         {"Is <b> bold? one two three / Yes|No & never / A"}, {}},
        {"plain text keeps the author's lines",
         quiz(multichoice("<questiontext format=\"plain_text\"><text>Read this:\n  ls -l\nWhat is it?</text></questiontext>"
                          "<answer fraction=\"100\" format=\"plain_text\"><text>a &lt;list&gt;</text></answer>"
                          "<answer fraction=\"0\"><text>b</text></answer>")),
         {"Read this:|ls -l|What is it? / a <list>|b / A"}, {}},
        {"kinds that do not come in are named",
         quiz("<question type=\"shortanswer\"><questiontext><text>Q</text></questiontext></question>\n"
              "<question type=\"numerical\"/>\n<question><questiontext><text>Q</text></questiontext></question>\n"),
         {}, {"3: not a multiple-choice question (short answer)", "4: not a multiple-choice question (numerical)",
              "5: not a multiple-choice question (no type given)"}},
    };
    for (const auto& c : cases) {
        Seen s = seen(importMoodleXml(c.xml));
        EXPECT_EQ(s.held, c.held) << c.what;
        EXPECT_EQ(s.skipped, c.skipped) << c.what;
    }
}

TEST(ImportMoodleXml, AFileThatIsNoWellFormedXmlIsOneErrorAndNothingElse) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {quiz(multichoice("<questiontext><text>Q</text></questiontext>"
                          "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer>")) +
             "<quiz>\n<question type=\"multichoice\">\n<questiontext><text>x</question>\n",
         "5: column 1: the XML is not well formed: Extra content at the end of the document"},
        {"<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\">\n<text>a & b</text>\n",
         "4: column 10: the XML is not well formed: xmlParseEntityRef: no name"},
        {"<?xml version=\"1.0\"?>\n<html><body/></html>\n", "2: column 1: the file is XML but no Moodle quiz (<html>)"},
    };
    for (const auto& c : cases) {
        ImportResult r = importMoodleXml(c.text);
        ASSERT_TRUE(r.unreadable) << c.error;
        EXPECT_EQ(std::to_string(r.unreadable->line) + ": " + r.unreadable->reason, c.error);
        EXPECT_TRUE(r.questions.empty()) << c.error;
    }
}

TEST(ImportMoodleXml, BytesTheReaderCannotDecodeLeaveStderrAlone) {
    // Valid UTF-8, but its first bytes make libxml2 guess UCS-4, and its
    // decoder then fails outside the reader's own error handler.
    const std::string text("<\0\0\0verS\0-S \0\0ASAf", 18);
    testing::internal::CaptureStderr();
    ImportResult r = importMoodleXml(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(r.unreadable);
    EXPECT_TRUE(r.questions.empty());
}

TEST(ImportMoodleXml, CategoriesChooseWhatComesInAndListWritesNothing) {
    TempDir dir;
    std::ostringstream out, err;
    ImportOptions o;
    o.file = kReal + "nested_categories_with_questions.xml";
    o.list = true;
    ASSERT_EQ(runImport(o, out, err), kExitOk) << err.str();
    EXPECT_EQ(out.str(),
              "Iota: 1 question, 1 would come in\n"
              "Iota/Kappa: 2 questions, 1 would come in\n"
              "Iota/Kappa/Lambda: 1 question, 1 would come in\n"
              "Iota/Mu: 1 question, 1 would come in\n");
    EXPECT_FALSE(dir.exists("files.lst"));
    // An export that writes the children first still lists as a tree.
    std::ostringstream reversed;
    ImportOptions childrenFirst = o;
    childrenFirst.file = kReal + "categories_reverse_order.xml";
    ASSERT_EQ(runImport(childrenFirst, reversed, err), kExitOk) << err.str();
    EXPECT_EQ(reversed.str(), "Sigma: 1 question, 0 would come in\nSigma/Tau: 1 question, 0 would come in\n");

    // A category's name goes to the terminal: a C1 control in it (CSI,
    // which some terminals obey in UTF-8 too) and a tab show as glyphs.
    dir.write("c1.xml", quiz("<question type=\"category\"><category><text>$course$/A&#x9B;2J&#9;B</text></category>"
                             "</question>\n" +
                             multichoice("<questiontext><text>Q</text></questiontext>"
                                         "<answer fraction=\"100\"><text>a</text></answer>"
                                         "<answer fraction=\"0\"><text>b</text></answer>")));
    std::ostringstream listed;
    ImportOptions c1 = o;
    c1.file = "c1.xml";
    ASSERT_EQ(runImport(c1, listed, err), kExitOk) << err.str();
    EXPECT_EQ(listed.str(), "A\u252C\u00A22J\u25CBB: 1 question, 1 would come in\n");

    const struct {
        const char* category;
        std::vector<std::string> held;
    } cases[] = {
        {"Iota/Kappa", {"Testing Kappa Question / True|False / A", "Testing Lambda Question / True|False / A"}},
        {"$course$/Iota/Mu", {"Testing Mu Question / True|False / A"}},
        {"Iota/Kap", {}},   // a category is named whole
    };
    for (const auto& c : cases) {
        ImportSettings settings;
        settings.category = c.category;
        EXPECT_EQ(seen(importMoodleXml(fileText(o.file), settings)).held, c.held) << c.category;
    }
}
