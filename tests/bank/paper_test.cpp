// Paper tests: the plan of versions as a pure function of subjects and
// seed, and the paper command as a teacher runs it, its PDF read back with
// poppler and its sheets' codes with zxing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "bank/command_line.h"
#include "bank/formats/held_question.h"
#include "bank/paper/paper_command.h"
#include "bank/paper/paper_plan.h"
#include "files/records.h"
#include "paper/paper_record.h"
#include "support/command.h"
#include "support/bank_run.h"
#include "support/harness.h"
#include "support/pdf_reading.h"

namespace {

using Outcome = BankOutcome;

Outcome bank(const std::vector<const char*>& args) { return runBank({args.begin(), args.end()}); }

BankQuestion question(const std::string& text, std::vector<std::string> choices, int right) {
    SourceQuestion source;
    source.text = {text};
    source.choices = std::move(choices);
    source.right = {right};
    return *holdQuestion(source).held;
}

// Ten questions of four or five choices, the right one at varied places,
// and one whose last choice refers to the others.
std::vector<BankQuestion> tenQuestions() {
    std::vector<BankQuestion> qs;
    for (int n = 1; n <= 9; ++n) {
        std::vector<std::string> choices;
        int count = n % 2 ? 5 : 4;
        for (int k = 1; k <= count; ++k) choices.push_back("Q" + std::to_string(n) + " choice " + std::to_string(k));
        qs.push_back(question("Question " + std::to_string(n) + "?", choices, 1 + n % count));
    }
    qs.push_back(question("Which hold?", {"Red", "Green", "Blue", "All of the above"}, 4));
    return qs;
}

std::string textOf(const BankQuestion& q) { return q.question.textLine1; }

std::string rightChoiceText(const BankQuestion& q) {
    auto choices = sourceChoicesOf(q.answer);
    return choices[static_cast<size_t>(q.answer.correctChoice - 1)];
}

std::string aikenOf(const std::vector<BankQuestion>& qs) {
    std::string text;
    for (const BankQuestion& q : qs) {
        text += trimBlanks(q.question.textLine1) + "\n";
        auto choices = sourceChoicesOf(q.answer);
        for (size_t k = 0; k < choices.size(); ++k) text += std::string(1, static_cast<char>('A' + k)) + ". " + choices[k] + "\n";
        text += std::string("ANSWER: ") + static_cast<char>('A' + q.answer.correctChoice - 1) + "\n\n";
    }
    return text;
}

}  // namespace

TEST(PaperPlan, SameSeedSameTestEachVersionItsOwnOrder) {
    std::vector<PaperDraw> draws{{"NET", tenQuestions(), 7}, {"ALL", tenQuestions(), 10}};
    PaperPlan plan = planPaper(draws, 4, false, 1234);
    ASSERT_EQ(plan.items.size(), 17u);
    ASSERT_EQ(plan.versions.size(), 4u);
    // Seven different questions drawn from the first subject.
    std::set<std::string> first;
    for (size_t k = 0; k < 7; ++k) first.insert(textOf(plan.items[k]));
    EXPECT_EQ(first.size(), 7u);

    std::set<std::vector<int>> orders;
    for (size_t v = 0; v < plan.versions.size(); ++v) {
        const PaperVersion& version = plan.versions[v];
        EXPECT_EQ(version.code.version, 'A' + static_cast<int>(v));
        std::vector<int> sorted = version.code.item;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < 17; ++k) EXPECT_EQ(sorted[static_cast<size_t>(k)], k + 1) << "a permutation of the items";
        for (size_t k = 0; k < 17; ++k) {
            const BankQuestion& item = plan.items[static_cast<size_t>(version.code.item[k] - 1)];
            EXPECT_EQ(textOf(version.questions[k]), textOf(item));
            EXPECT_EQ(version.code.key[k], 'A' + item.answer.correctChoice - 1);
        }
        EXPECT_TRUE(version.code.choiceOrder.empty());
        orders.insert(version.code.item);
    }
    EXPECT_EQ(orders.size(), 4u) << "every version its own order";
    std::vector<int> inOrder(17);
    for (int k = 0; k < 17; ++k) inOrder[static_cast<size_t>(k)] = k + 1;
    EXPECT_EQ(plan.versions[0].code.item, inOrder) << "version A asks the items as drawn";

    PaperPlan again = planPaper(draws, 4, false, 1234);
    PaperPlan other = planPaper(draws, 4, false, 1235);
    for (size_t v = 0; v < 4; ++v) EXPECT_EQ(again.versions[v].code.item, plan.versions[v].code.item);
    EXPECT_NE(textOf(other.items[0]) + textOf(other.items[1]) + textOf(other.items[2]),
              textOf(plan.items[0]) + textOf(plan.items[1]) + textOf(plan.items[2]));
}

TEST(PaperPlan, ShuffledChoicesKeepTheirAnswerAndTheirReferences) {
    std::vector<PaperDraw> draws{{"NET", tenQuestions(), 10}};
    PaperPlan plan = planPaper(draws, 6, true, 99);
    std::set<std::string> ordersSeen;
    for (const PaperVersion& version : plan.versions) {
        ASSERT_EQ(version.code.choiceOrder.size(), 10u);
        for (size_t k = 0; k < 10; ++k) {
            const BankQuestion& item = plan.items[static_cast<size_t>(version.code.item[k] - 1)];
            const BankQuestion& shown = version.questions[k];
            const std::string& order = version.code.choiceOrder[k];
            SCOPED_TRACE(textOf(item) + " in version " + version.code.version + " as " + order);
            EXPECT_EQ(rightChoiceText(shown), rightChoiceText(item)) << "the right answer follows its choice";
            EXPECT_EQ(version.code.key[k], 'A' + shown.answer.correctChoice - 1);
            auto bankChoices = sourceChoicesOf(item.answer);
            auto shownChoices = sourceChoicesOf(shown.answer);
            ASSERT_EQ(shownChoices.size(), bankChoices.size()) << "blank places stay blank";
            for (size_t c = 0; c < shownChoices.size(); ++c) {
                EXPECT_EQ(shownChoices[c], bankChoices[static_cast<size_t>(order[c] - 'A')]);
                EXPECT_EQ(shown.answer.choiceLine(static_cast<int>(c) + 1).substr(0, 3), choiceLabel(c))
                    << "relabelled";
            }
            if (textOf(item).starts_with("Which hold?")) {
                EXPECT_EQ(order, "ABCDE") << "all of the above stays last";
            }
            ordersSeen.insert(order);
        }
    }
    EXPECT_GT(ordersSeen.size(), 10u) << "choices do move";
}

TEST(PaperCommand, EveryVersionsSheetHoldsItsKeyAndItemsAndTheKeyPageAgrees) {
    TempDir dir;
    dir.write("net.txt", aikenOf(tenQuestions()));
    ASSERT_EQ(bank({"import", "net.txt", "-s", "NET", "-t", "Networking"}).status, 0);
    Outcome o = bank({"paper", "NET:8", "--versions", "3", "--shuffle-choices", "--seed", "7", "-o", "exam.pdf"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(std::regex_search(o.out, std::regex("wrote exam.pdf\nwrote papers/[0-9A-F]{8}.txt \\(the questions, "
                                                   "for grading\\)\ntest [0-9A-F]{8}: 8 questions, 3 versions, seed 7\n")))
        << o.out;

    auto pages = pdfLayoutPages("exam.pdf");
    ASSERT_EQ(pages.size(), 12u) << "per version: two question pages, the sheet and the key";
    std::string testId;
    for (int v = 0; v < 3; ++v) {
        char letter = static_cast<char>('A' + v);
        SCOPED_TRACE(std::string("version ") + letter);
        const std::string& sheet = pages[static_cast<size_t>(4 * v + 2)];
        const std::string& key = pages[static_cast<size_t>(4 * v + 3)];
        EXPECT_NE(sheet.find(std::string("VERSION ") + letter), std::string::npos) << sheet;
        EXPECT_NE(sheet.find("Networking"), std::string::npos) << sheet;
        EXPECT_NE(key.find(std::string("version ") + letter), std::string::npos) << "in the footer\n" << key;

        auto code = DecodeSheetCode(qrTextOnPage("exam.pdf", 4 * v + 3, 150));
        ASSERT_TRUE(code);
        EXPECT_EQ(code->version, letter);
        if (v == 0) testId = code->testId;
        EXPECT_EQ(code->testId, testId) << "one test";
        ASSERT_EQ(code->key.size(), 8u);
        ASSERT_EQ(code->choiceOrder.size(), 8u);
        // The key page gives the same letters as the code, and the bank's
        // letter of each beside it.
        for (size_t n = 1; n <= 8; ++n) {
            char right = code->key[n - 1];
            char bank = code->choiceOrder[n - 1][static_cast<size_t>(right - 'A')];
            std::string want = std::to_string(n) + " +" + right + " +" + bank;
            EXPECT_TRUE(std::regex_search(key, std::regex("(^|\\s)" + want + "(\\s|$)"))) << want << "\n" << key;
        }
    }
}

TEST(PaperCommand, SameSeedSamePaperAndStreams) {
    TempDir dir;
    dir.write("net.txt", aikenOf(tenQuestions()));
    ASSERT_EQ(bank({"import", "net.txt", "-s", "NET"}).status, 0);
    ASSERT_EQ(bank({"paper", "NET", "-n", "2", "--seed", "5", "-o", "one.pdf", "--prn", "one.prn"}).status, 0);
    ASSERT_EQ(bank({"paper", "NET", "-n", "2", "--seed", "5", "-o", "two.pdf", "--prn", "two.prn"}).status, 0);
    ASSERT_EQ(bank({"paper", "NET", "-n", "2", "--seed", "6", "-o", "three.pdf", "--prn", "three.prn"}).status, 0);
    EXPECT_TRUE(dir.read("one.pdf") == dir.read("two.pdf"));
    EXPECT_TRUE(dir.read("one.prn") == dir.read("two.prn"));
    EXPECT_FALSE(dir.read("one.prn") == dir.read("three.prn"));
    // The stream is each version as certprep prints a written test: ten
    // questions, the printed sheet and the key, twice.
    std::string prn = dir.read("one.prn");
    size_t sheets = 0;
    for (size_t at = 0; (at = prn.find("\fANSWER SHEET", at)) != std::string::npos; ++at) ++sheets;
    EXPECT_EQ(sheets, 0u) << "the sheet's form feed ends its own line";
    for (size_t at = 0; (at = prn.find("\f\r\nANSWER SHEET", at)) != std::string::npos; ++at) ++sheets;
    EXPECT_EQ(sheets, 2u);
    EXPECT_EQ(prn.rfind(" 10. ", std::string::npos) != std::string::npos, true);
    EXPECT_TRUE(prn.ends_with("\f\r\n\f\r\n"));
}

TEST(PaperCommand, SplitWritesOnePdfPerVersion) {
    TempDir dir;
    dir.write("net.txt", aikenOf(tenQuestions()));
    ASSERT_EQ(bank({"import", "net.txt", "-s", "NET"}).status, 0);
    Outcome o = bank({"paper", "NET:3", "-n", "3", "--split", "-o", "quiz.pdf", "--seed", "1"});
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* name : {"quiz-A.pdf", "quiz-B.pdf", "quiz-C.pdf"}) {
        ASSERT_TRUE(dir.exists(name)) << name;
        auto pages = pdfLayoutPages(name);
        ASSERT_EQ(pages.size(), 3u) << name;
        EXPECT_NE(pages[0].find("page 1 of 3"), std::string::npos) << pages[0];
    }
    EXPECT_FALSE(dir.exists("quiz.pdf"));
    EXPECT_EQ(versionPath("out/a.b/test", 'B'), "out/a.b/test-B");
    EXPECT_EQ(versionPath(".pdf", 'C'), ".pdf-C");
}

TEST(PaperCommand, RefusesWhatItCannotPrint) {
    TempDir dir;
    dir.write("net.txt", aikenOf(tenQuestions()));
    ASSERT_EQ(bank({"import", "net.txt", "-s", "NET"}).status, 0);
    std::string many;
    for (int n = 0; n < 16; ++n) many += aikenOf(tenQuestions());
    dir.write("big.txt", many);
    ASSERT_EQ(bank({"import", "big.txt", "-s", "BIG"}).status, 0);
    const struct {
        std::vector<const char*> args;
        int status;
        const char* says;
    } cases[] = {
        {{"paper"}, 2, "SUBJECT is required"},
        {{"paper", "NOSUCH"}, 2, "NOSUCH holds no questions"},
        {{"paper", "NET:0"}, 2, "NAME:COUNT with a count above 0"},
        {{"paper", "NET:x"}, 2, "NAME:COUNT"},
        {{"paper", "bad/name"}, 2, "NAME or NAME:COUNT"},
        {{"paper", "BIG"}, 2, "at most 150 questions, not 160"},
        {{"paper", "BIG:145", "NET:6"}, 2, "not 151"},
        {{"paper", "NET:2", "net:3"}, 2, "net is named twice"},
        {{"paper", "NET", "--versions", "27"}, 2, "27"},
        {{"paper", "NET", "--versions", "0"}, 2, "0"},
        {{"paper", "NET", "--title", "caf\xc3\xa9 \xe2\x82\xac"}, 2, "title cannot be printed"},
        {{"paper", "NET", "-o", "no-such-folder/x.pdf"}, 2, "no-such-folder"},
        {{"paper", "NET", "-o", "/dev/full"}, 2, "cannot write /dev/full"},
        {{"paper", "NET", "-o", "fine.pdf", "--prn", "/dev/full"}, 2, "cannot write /dev/full"},
        {{"paper", "NET:12"}, 1, "holds only 10 questions"},
        {{"paper", "BIG:140", "NET:10", "--title", "caf\xc3\xa9"}, 0, ""},
    };
    for (const auto& c : cases) {
        Outcome o = bank(c.args);
        std::string what = c.args.size() > 1 ? c.args[1] : "paper";
        EXPECT_EQ(o.status, c.status) << what << "\n" << o.err;
        EXPECT_NE((o.err + o.out).find(c.says), std::string::npos) << what << "\n" << o.err;
    }
}

// One rule for every PDF: the paper test, the progress charts and the
// item analysis all come out on the paper the setting or the locale names.
TEST(PaperCommand, EveryPdfTakesItsPaperFromTheSettingOrTheLocale) {
    TempDir dir;
    dir.write("net.txt", aikenOf(tenQuestions()));
    ASSERT_EQ(bank({"import", "net.txt", "-s", "NET"}).status, 0);
    ScoreRecord r;
    r.testDate = "03-14-2026";
    r.testTime = "09:00:00";
    r.takerName = fixedWidth("Ann Lee", 20);
    r.subjectName = fixedWidth("NET", 8);
    r.questionCount = 10;
    r.rightCount = 7;
    r.scorePercent = 70;
    dir.write("test.sco", r.encode());
    std::string bankProgram = shellQuote(std::string(CERTPREP_BINARY_DIR) + "/certprep-bank");
    ASSERT_EQ(runCommand(bankProgram + " paper NET:2 --seed 3 -o first.pdf >/dev/null 2>&1").status, 0);
    // A question page: graded, it is skipped, and the report still comes out.
    ASSERT_EQ(runCommand("pdftoppm -png -r 50 -f 1 -l 1 -singlefile first.pdf page").status, 0);
    const struct {
        const char* env;
        const char* size;
        int status;
    } cases[] = {
        {"CERTPREP_PAPER=letter LC_ALL= LC_PAPER=de_DE.UTF-8", "(letter)", 0},
        {"CERTPREP_PAPER=a4 LC_ALL= LC_PAPER=en_US.UTF-8", "(A4)", 0},
        {"CERTPREP_PAPER= LC_ALL= LC_PAPER=en_US.UTF-8", "(letter)", 0},
        {"CERTPREP_PAPER= LC_ALL= LC_PAPER= LANG=fr_FR.UTF-8", "(A4)", 0},
        {"CERTPREP_PAPER=tabloid LC_ALL= LC_PAPER=C LANG=", "(A4)", 1},
    };
    const struct {
        const char* command;
        const char* pdf;
        int status;   // with a good setting
    } commands[] = {
        {" paper NET:2 --seed 3 -o p.pdf", "p.pdf", 0},
        {" progress --pdf progress.pdf", "progress.pdf", 0},
        {" grade page.png --report items.pdf", "items.pdf", 1},
    };
    for (const auto& c : cases)
        for (const auto& command : commands) {
            std::remove(command.pdf);
            auto run = runCommand(std::string("env ") + c.env + " " + bankProgram + command.command + " 2>&1");
            EXPECT_EQ(run.status, std::max(c.status, command.status)) << c.env << command.command << "\n" << run.output;
            std::string info = runCommand(std::string("pdfinfo ") + command.pdf).output;
            EXPECT_NE(info.find(c.size), std::string::npos) << c.env << command.command << "\n" << info;
        }
}

namespace {

struct Word {
    int page = 0;   // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

// Every word of a PDF with its box, as pdftotext -bbox gives them.
std::vector<Word> wordsOf(const std::string& pdf) {
    std::string html = runCommand("pdftotext -bbox " + shellQuote(pdf) + " -").output;
    std::vector<Word> words;
    std::regex word(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    for (std::sregex_iterator m(html.begin(), html.end(), word), end; m != end; ++m) {
        if ((*m)[0].str() == "<page ") {
            ++page;
            continue;
        }
        words.push_back({page, std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]), std::stod((*m)[4]),
                         (*m)[5]});
    }
    return words;
}

// The first such word on the page, below `under` when given.
const Word* find(const std::vector<Word>& words, int page, const std::string& text, const Word* under = nullptr) {
    for (const Word& w : words)
        if (w.page == page && w.text == text && (!under || w.yMin > under->yMax)) return &w;
    return nullptr;
}

// The word on the same line just right of `w`.
const Word* nextOnLine(const std::vector<Word>& words, const Word& w) {
    const Word* best = nullptr;
    for (const Word& o : words)
        if (o.page == w.page && std::abs(o.yMax - w.yMax) < 1.5 && o.xMin > w.xMax && (!best || o.xMin < best->xMin))
            best = &o;
    return best;
}

}  // namespace

// The PDF a teacher prints: each version opens with its letter and a line
// for the name above the first question, its sheet has only the bubbles of
// each question's choices, and its key is a table of number and letter with
// the bank's letter beside it. The printer stream stays the printer's.
TEST(PaperCommand, EachVersionIsHeadedItsSheetFitsItsQuestionsAndItsKeyReads) {
    TempDir dir;
    dir.write("net.txt", aikenOf(tenQuestions()));
    ASSERT_EQ(bank({"import", "net.txt", "-s", "NET"}).status, 0);
    Outcome o = bank({"paper", "NET", "-n", "2", "--shuffle-choices", "--seed", "5", "--title", "Quiz 3", "-o",
                      "exam.pdf", "--prn", "exam.prn"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::smatch id;
    ASSERT_TRUE(std::regex_search(o.out, id, std::regex("wrote (papers/[0-9A-F]{8}\\.txt)"))) << o.out;
    auto record = DecodePaperRecord(dir.read(id[1]));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->versions.size(), 2u);
    EXPECT_EQ(record->title, "Quiz 3");
    EXPECT_EQ(record->items.size(), 10u);

    auto words = wordsOf("exam.pdf");
    auto pages = pdfLayoutPages("exam.pdf");
    ASSERT_EQ(pages.size(), 8u);   // per version: two question pages, the sheet, the key
    for (int v = 0; v < 2; ++v) {
        const SheetCode& code = record->versions[static_cast<size_t>(v)];
        std::string letter(1, code.version);
        int first = 1 + 4 * v, sheet = first + 2, key = first + 3;
        // The heading stands above the first question, the name line beside it.
        const Word* version = find(words, first, "Version");
        const Word* one = find(words, first, "1.");
        const Word* name = find(words, first, "Name:");
        ASSERT_TRUE(version && one && name) << pages[static_cast<size_t>(first - 1)];
        EXPECT_EQ(nextOnLine(words, *version)->text, letter);
        EXPECT_LT(version->yMax, one->yMin);
        EXPECT_NEAR(name->yMax, version->yMax, 2.0);
        EXPECT_GT(name->xMin, 595.0 / 2);
        EXPECT_FALSE(find(words, first + 1, "Version")) << "only the first page is headed";
        // Only the bubbles each question has: a four-choice question has no E.
        int fives = 0, labelsE = 0;
        for (int n : code.choices) fives += n == 5;
        for (const Word& w : words) labelsE += w.page == sheet && w.text == "E";
        EXPECT_EQ(labelsE, fives);
        EXPECT_EQ(code.choices.size(), 10u);
        // The key: number, this version's letter, the bank's letter.
        ASSERT_TRUE(find(words, key, "KEY") && find(words, key, "Bank")) << pages[static_cast<size_t>(key - 1)];
        EXPECT_NE(pages[static_cast<size_t>(key - 1)].find("Version " + letter), std::string::npos);
        EXPECT_NE(pages[static_cast<size_t>(key - 1)].find("Quiz 3"), std::string::npos);
        for (size_t q = 0; q < 10; ++q) {
            const Word* number = find(words, key, std::to_string(q + 1), find(words, key, "Bank"));
            ASSERT_TRUE(number) << q + 1;
            const Word* right = nextOnLine(words, *number);
            ASSERT_TRUE(right) << q + 1;
            EXPECT_EQ(right->text, std::string(1, code.key[q])) << "question " << q + 1;
            const Word* bank = nextOnLine(words, *right);
            ASSERT_TRUE(bank) << q + 1;
            EXPECT_EQ(bank->text, std::string(1, code.choiceOrder[q][static_cast<size_t>(code.key[q] - 'A')]))
                << "question " << q + 1;
        }
    }
    // Looked at as a picture: the name line is drawn where its label says.
    std::string pgm = runCommand("pdftoppm -gray -r 72 -f 1 -l 1 -singlefile exam.pdf").output;
    const Word* name = find(words, 1, "Name:");
    ASSERT_TRUE(name);
    // A PGM: "P5\n595 842\n255\n" and a byte per pixel, one pixel a point.
    std::smatch header;
    ASSERT_TRUE(std::regex_search(pgm, header, std::regex("^P5\\s+(\\d+)\\s+(\\d+)\\s+255\\s")));
    int width = std::stoi(header[1]);
    const char* pixels = pgm.data() + header[0].length();
    int ruleRow = -1;
    for (int y = static_cast<int>(name->yMax); y <= static_cast<int>(name->yMax) + 4 && ruleRow < 0; ++y) {
        int dark = 0;
        for (int x = static_cast<int>(name->xMax) + 6; x < width - 60; ++x)
            dark += static_cast<unsigned char>(pixels[y * width + x]) < 160;
        if (dark > (width - 60 - name->xMax) * 0.9) ruleRow = y;
    }
    EXPECT_GE(ruleRow, 0) << "no writing line right of Name:";
    // The printer stream keeps the printer's key.
    std::string prn = dir.read("exam.prn");
    EXPECT_NE(prn.find("  1) "), std::string::npos);
    EXPECT_NE(prn.find("*\b*"), std::string::npos);
    EXPECT_EQ(prn.find("Version"), std::string::npos);
}
