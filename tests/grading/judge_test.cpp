// Marks judged against the sheet's own empty bubbles, answers scored
// against the key, and item statistics across versions: tables of
// numbers, no images.
#include <gtest/gtest.h>

#include "bank/grading/item_analysis.h"
#include "bank/grading/item_report.h"
#include "bank/grading/judge.h"

namespace {

// A sheet whose empty bubbles read `empty` (their printed letters), with
// rows given as text: '.' empty, 'X' filled, 'o' faint.
SheetDarkness sheet(const std::vector<std::string>& rows, const std::string& student, double empty) {
    // ' ': no bubble there (a question with fewer choices).
    auto level = [&](char c) {
        return c == 'X' ? 0.85 : c == 'o' ? empty + 0.3 * (1 - empty) : c == ' ' ? kNoBubble : empty;
    };
    SheetDarkness d;
    for (const std::string& row : rows) {
        std::array<double, 5> q{};
        for (int k = 0; k < 5; ++k) q[k] = level(row[k]);
        d.questions.push_back(q);
    }
    for (int c = 0; c < 8; ++c)
        for (int digit = 0; digit < 10; ++digit) d.studentDigits[c][digit] = empty;
    for (size_t c = 0; c < student.size(); ++c) {
        if (student[c] >= '0' && student[c] <= '9') d.studentDigits[c][student[c] - '0'] = 0.9;
        if (student[c] == '?') d.studentDigits[c][3] = level('o');
    }
    return d;
}

TEST(JudgeSheet, AnswersFlagsAndStudentNumber) {
    const struct {
        std::vector<std::string> rows;
        const char* student;
        double empty;
        const char* answers;
        const char* number;
        const char* flags;
    } cases[] = {
        {{"X....", ".X...", "....X"}, "20261213", 0.12, "ABE", "20261213", ""},
        {{".....", "X.X..", ".o...", "o..X."}, "4711", 0.12, "-*-D", "4711", "q3B q4A"},
        // A number written in the middle of the grid, a blank column in it.
        {{"..X.."}, "--12-4--", 0.05, "C", "12-4", ""},
        {{"..X.."}, "1?", 0.2, "C", "1", "id2:3"},
        {{"....."}, "", 0.1, "-", "", ""},
        // Dark glyphs make a darker empty level; the same marks still read.
        {{".X...", "...X."}, "99", 0.3, "BD", "99", ""},
        // True/false questions: the places without bubbles neither answer
        // nor pull the empty level down.
        {{"X.   ", ".X   ", "..   ", ".X   ", "X.   ", ".X   "}, "", 0.3, "AB-BAB", "", ""},
    };
    for (const auto& c : cases) {
        JudgedSheet j = judgeSheet(sheet(c.rows, c.student, c.empty));
        std::string flags;
        for (const std::string& f : j.flags) flags += (flags.empty() ? "" : " ") + f;
        EXPECT_EQ(j.answers, c.answers) << c.answers;
        EXPECT_EQ(j.student, c.number) << c.answers;
        EXPECT_EQ(flags, c.flags) << c.answers;
    }
}

TEST(JudgeSheet, EmptyLevelIsTheMedianEvenWithManyMarks) {
    // Every question answered and a full student number: the filled bubbles
    // are still far fewer than the empty ones.
    std::vector<std::string> rows(150, "X....");
    EXPECT_NEAR(emptyLevel(sheet(rows, "12345678", 0.11)), 0.11, 1e-9);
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
