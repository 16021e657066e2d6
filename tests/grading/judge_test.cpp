// Marks judged against the sheet's own empty bubbles, answers scored
// against the key, and item statistics across versions: tables of
// numbers, no images.
#include <gtest/gtest.h>

#include "bank/grading/item_analysis.h"
#include "bank/grading/item_report.h"
#include "bank/grading/judge.h"

namespace {

// One bubble as the scan shows it, by the kind of mark in it. Empty
// bubbles hold their printed letter: some darkness and cover of their own.
BubbleInk ink(char kind, double pencil = 0.42) {
    BubbleInk b;
    if (kind == ' ') {   // no bubble there: a question with fewer choices
        b.fill = kNoBubble;
        return b;
    }
    b.fill = 0.12;
    b.cover = {0.14, 0.12, 0.10};
    b.around.fill(0.05);
    auto add = [&](double darkness, double share) {
        b.fill += darkness * share;
        for (size_t l = 0; l < kCoverLevels.size(); ++l)
            if (darkness >= kCoverLevels[l]) b.cover[l] += share;
    };
    switch (kind) {
    case 'X': add(0.9, 0.85); break;       // a pen fill
    case 'p': add(pencil, 0.85); break;    // a pencil fill of this darkness
    case 't': add(0.85, 0.24); break;      // a tick through the bubble
    case 'x': add(0.85, 0.32); break;      // a cross
    case 'd': add(0.85, 0.11); break;      // a small dot
    case 'e': add(0.15, 0.85); break;      // an answer rubbed out
    case 'o': b.around = {0.4, 0.45, 0.4, 0.1, 0.42, 0.38, 0.41, 0.35}; break;   // a ring drawn round it
    case 'n': b.around[1] = 0.4; break;    // a neighbour's overfill just reaching it
    }
    return b;
}

// A sheet from rows of text, one character per bubble as in ink(), plus
// empty rows so that the sheet has enough bubbles to learn from, and a
// number ('?' a column with only a dot in it).
SheetDarkness sheet(const std::vector<std::string>& rows, const std::string& number, double pencil = 0.42) {
    SheetDarkness d;
    for (const std::string& row : rows) {
        std::array<BubbleInk, 5> q;
        for (size_t k = 0; k < 5; ++k) q[k] = ink(row[k], pencil);
        d.questions.push_back(q);
    }
    for (auto& column : d.studentDigits) column.fill(ink('.'));
    for (size_t c = 0; c < number.size(); ++c) {
        if (number[c] >= '0' && number[c] <= '9') d.studentDigits[c][number[c] - '0'] = ink('X');
        if (number[c] == '?') d.studentDigits[c][3] = ink('d');
    }
    return d;
}

std::string flagText(const JudgedSheet& j) {
    std::string flags;
    for (const std::string& f : j.flags) flags += (flags.empty() ? "" : " ") + f;
    return flags;
}

TEST(JudgeSheet, MarksOfEveryKindReadOrFlagged) {
    const struct {
        std::vector<std::string> rows;
        const char* number;
        const char* answers;
        const char* student;
        const char* flags;
    } cases[] = {
        {{"X....", ".X...", "....X"}, "20261213", "ABE", "20261213", ""},
        // Ticks and crosses through a bubble are answers.
        {{"t....", "..x..", "...X."}, "4711", "ACD", "4711", ""},
        // Two answers, none, a dot and a ring drawn round: the last two for
        // a person to look at.
        {{".....", "X.X..", ".d...", "o...."}, "", "-*--", "", "q2A q2C q3B q4A"},
        // An answer rubbed out and another marked: no flag; a smudge alone
        // may be a light mark, and is flagged.
        {{"e.X..", "...e."}, "", "C-", "", "q2D"},
        // A neighbour's overfill reaching one side does not make a ring.
        {{"..n..", "X...."}, "", "-A", "", ""},
        // A number written in the middle of the grid, a blank column in it.
        {{"..X.."}, "--12-4--", "C", "12-4", ""},
        // A column that did not read keeps its place, even at the start.
        {{"..X.."}, "????8057", "C", "----8057", "id1:3 id2:3 id3:3 id4:3"},
        {{"....."}, "", "-", "", ""},
        // True/false questions: the places without bubbles neither answer
        // nor count among the empty bubbles.
        {{"X.   ", ".X   ", "..   ", ".X   ", "X.   ", ".X   "}, "", "AB-BAB", "", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows = c.rows;
        rows.resize(std::max<size_t>(rows.size(), 40), ".....");
        JudgedSheet j = judgeSheet(sheet(rows, c.number));
        EXPECT_EQ(j.answers.substr(0, c.rows.size()), c.answers) << c.answers;
        EXPECT_EQ(j.student, c.student) << c.answers;
        EXPECT_EQ(flagText(j), c.flags) << c.answers;
    }
}

TEST(JudgeSheet, LightPencilReadsOnASheetOfItsOwn) {
    // Every mark on the sheet is the same grey; from pencil at grey 150
    // on paper 246 (0.42) down to lighter than any scan of it.
    const struct {
        double pencil;
        const char* answers;
        const char* flags;
    } cases[] = {
        {0.9, "ABC", ""},
        {0.42, "ABC", ""},
        {0.25, "ABC", ""},
        // Lighter than the lowest level a pixel counts as ink at: only shade.
        {0.15, "---", "q1A q2B q3C"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows = {"p....", ".p...", "..p.."};
        rows.resize(40, ".....");
        JudgedSheet j = judgeSheet(sheet(rows, "", c.pencil));
        EXPECT_EQ(j.answers.substr(0, 3), c.answers) << c.pencil;
        EXPECT_EQ(flagText(j), c.flags) << c.pencil;
    }
    // With dark pen on the same sheet, a rubbed-out mark stays unread.
    std::vector<std::string> rows(40, "X....");
    rows[5] = "e.X..";
    JudgedSheet j = judgeSheet(sheet(rows, ""));
    EXPECT_EQ(j.answers[5], 'C');
    EXPECT_EQ(flagText(j), "");
}

TEST(JudgeSheet, APoorFitFlagsTheWholeSheet) {
    std::vector<std::string> rows(40, "X....");
    SheetDarkness d = sheet(rows, "");
    EXPECT_EQ(flagText(judgeSheet(d)), "");
    d.fitWorst = 2.5;
    EXPECT_EQ(flagText(judgeSheet(d)), "fit");
    d.fitWorst = 0.5;
    d.fitAgreeing = 0.4;
    EXPECT_EQ(flagText(judgeSheet(d)), "fit");
}

TEST(CountRight, OnlyTheKeysLetterCounts) {
    EXPECT_EQ(countRight("ABCDE", "ABCDE"), 5);
    EXPECT_EQ(countRight("A-*DE", "ABCDD"), 2);
    // A damaged key entry ('-') is right for nobody, not for a blank.
    EXPECT_EQ(countRight("-B", "-B"), 1);
    EXPECT_EQ(countRight("AB", "A"), 1);
}

TEST(ItemAnalysis, PointBiserialOfKnownData) {
    EXPECT_NEAR(pointBiserial({1, 1, 0, 0}, {4, 3, 2, 1}), 0.894, 0.001);
    EXPECT_NEAR(pointBiserial({0, 0, 1, 1}, {4, 3, 2, 1}), -0.894, 0.001);
    EXPECT_EQ(pointBiserial({1, 1, 1}, {3, 2, 1}), 0);   // everybody right: nothing to tell apart
    EXPECT_EQ(pointBiserial({1, 0}, {2, 2}), 0);         // equal scores
}

TEST(ItemAnalysis, ItemsFollowedAcrossVersions) {
    // Version B asks item 3 first, then 1, then 2.
    std::vector<GradedSheet> sheets = {
        {"T1", 'A', "ABC", {1, 2, 3}, "ABC", {}},
        {"T1", 'B', "CAB", {3, 1, 2}, "CAB", {}},
        {"T1", 'A', "ABC", {1, 2, 3}, "AB-", {}},
        {"T1", 'B', "CAB", {3, 1, 2}, "*AD", {}},
        {"OTHER", 'A', "A", {1}, "B", {}},
    };
    auto tests = analyseTests(sheets);
    ASSERT_EQ(tests.size(), 2u);
    const TestAnalysis& t = tests[0];
    EXPECT_EQ(t.testId, "T1");
    EXPECT_EQ(t.sheets, 4);
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.scoreCounts, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_DOUBLE_EQ(t.meanScore, 2.25);

    const ItemStats& i1 = t.items[0];
    EXPECT_EQ(i1.right, 4);
    EXPECT_DOUBLE_EQ(i1.difficulty, 1.0);
    EXPECT_EQ(i1.discrimination, 0);
    EXPECT_EQ(i1.rightLetter, 'A');
    const ItemStats& i2 = t.items[1];
    EXPECT_DOUBLE_EQ(i2.difficulty, 0.75);
    EXPECT_EQ(i2.picked, (std::array<int, 5>{0, 3, 0, 1, 0}));
    const ItemStats& i3 = t.items[2];
    EXPECT_EQ(i3.right, 2);
    EXPECT_EQ(i3.blank, 1);
    EXPECT_EQ(i3.several, 1);
    EXPECT_NEAR(i3.discrimination, 0.905, 0.001);
    EXPECT_EQ(tests[1].items[0].right, 0);
}

TEST(ItemAnalysis, ShuffledChoicesAreCountedAsTheBanksChoices) {
    // The bank's right choice is A. Version B prints it behind C, and the
    // bank's B behind A.
    std::vector<GradedSheet> sheets = {{"T", 'A', "A", {1}, "A", {}},
                                       {"T", 'B', "C", {1}, "C", {"BDAEC"}},
                                       {"T", 'B', "C", {1}, "A", {"BDAEC"}},
                                       {"T", 'B', "C", {1}, "E", {"BDAEC"}}};
    auto tests = analyseTests(sheets);
    const ItemStats& item = tests[0].items[0];
    EXPECT_EQ(item.right, 2);
    EXPECT_EQ(item.rightLetter, 'A');
    EXPECT_EQ(item.picked, (std::array<int, 5>{2, 1, 1, 0, 0}));
    // Without the orders the versions disagree on the letter.
    for (GradedSheet& s : sheets) s.choiceOrder.clear();
    EXPECT_EQ(analyseTests(sheets)[0].items[0].rightLetter, 0);
}

// The classic look-again flags and the letters of a chosen version. The
// bank's right choice is A; version B prints the bank's choices as "CABDE",
// so B's letter for the key is B.
TEST(ItemAnalysis, FlagsUndefinedFiguresAndAVersionsLetters) {
    auto sheetOf = [](char version, char given, int total) {
        // Item 1 is the one looked at; items 2 to 5 set the total score.
        std::string key = version == 'A' ? "AAAAA" : "BAAAA";
        std::string answers(1, given);
        for (int k = 1; k < 5; ++k) answers += k <= total ? 'A' : '-';
        GradedSheet s{"T", version, key, {1, 2, 3, 4, 5}, answers, {}, {4, 2, 2, 2, 2}};
        if (version == 'B') s.choiceOrder = {"CABDE", "ABCDE", "ABCDE", "ABCDE", "ABCDE"};
        return s;
    };
    // The three strongest chose the bank's C (B's A) for item 1; the bank's
    // D was chosen by nobody. Items 2 to 5: everyone right or everyone wrong.
    std::vector<GradedSheet> sheets = {sheetOf('A', 'C', 4), sheetOf('B', 'A', 4), sheetOf('A', 'C', 3),
                                       sheetOf('B', 'B', 1), sheetOf('A', 'A', 0), sheetOf('A', 'B', 0)};
    for (GradedSheet& s : sheets) s.answers[4] = 'A';   // item 5: everyone right
    TestAnalysis t = analyseTests(sheets)[0];
    const ItemStats& i = t.items[0];
    EXPECT_EQ(i.rightLetter, 'A');
    EXPECT_EQ(i.picked, (std::array<int, 5>{2, 1, 3, 0, 0}));
    EXPECT_EQ(i.strongerChoice, 'C');
    EXPECT_EQ(i.unchosen, "D");   // E is no choice of this question
    EXPECT_TRUE(i.discriminationDefined);
    EXPECT_TRUE(t.items[4].difficultyDefined);
    EXPECT_FALSE(t.items[4].discriminationDefined) << "everyone right tells nobody apart";

    ItemView a = viewIn(i, 'A'), b = viewIn(i, 'B'), z = viewIn(i, 'Z');
    EXPECT_EQ(a.key, 'A');
    EXPECT_EQ(b.key, 'B');
    EXPECT_EQ(b.number, 1);
    EXPECT_EQ(b.picked, (std::array<int, 5>{3, 2, 1, 0, 0}));
    EXPECT_EQ(b.strongerChoice, 'A');
    EXPECT_EQ(b.unchosen, "D");
    EXPECT_EQ(b.has, (std::array<bool, 5>{true, true, true, true, false}));
    EXPECT_FALSE(z.known);
    EXPECT_EQ(z.key, 'A') << "a version never seen shows the bank's letters";
    EXPECT_EQ(itemFlags(i, b), "key? the strongest chose A more often; nobody chose D; weak discrimination");

    // Below five sheets one student's answer would decide: no flags.
    sheets.resize(4);
    EXPECT_EQ(analyseTests(sheets)[0].items[0].strongerChoice, 0);
    EXPECT_EQ(analyseTests(sheets)[0].items[0].unchosen, "");
}

}  // namespace
