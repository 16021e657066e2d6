// The subject selection on the headless console: the drawn screen, the
// scrolling list and the choice by number.
#include <gtest/gtest.h>

#include "files/data_files.h"
#include "shell/shell.h"
#include "support/harness.h"

namespace {

const std::string kEscape(1, key::kEscape);

void LoadSubjects(Harness& h, int count) {
    h.run.keyUp = key::extended(key::kUp);
    h.run.keyDown = key::extended(key::kDown);
    for (int k = 1; k <= count; ++k) {
        h.run.subjectFile[k] = "subj" + std::to_string(k);
        h.run.subjectTitle[k] = "Subject number " + std::to_string(k);
    }
    h.run.subjectCount = count;
}

// The number and title standing on one list row, trailing blanks removed.
std::string ListRow(const Harness& h, int row) {
    std::string t = h.screen.text(row, 21, 60);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

}  // namespace

TEST(SubjectSelection, DrawsBannerBarsListAndHelpLine) {
    Harness h;
    LoadSubjects(h, 3);
    h.io.setColor(7, 0);
    h.io.clearScreen();
    h.keys.type(kEscape);
    ASSERT_EQ(SubjectSelection(h.run), Step::MainMenu) << h.screen.dump();

    EXPECT_EQ(h.screen.row(1), "");
    int blocks = 0;
    for (int r = 2; r <= 6; ++r) {
        for (int c = 1; c <= 80; ++c) {
            auto ch = static_cast<unsigned char>(h.screen.text(r, c, 1)[0]);
            bool inside = c >= 12 && c <= 68;
            EXPECT_TRUE(ch == ' ' || (inside && ch == 0xB2)) << "row " << r << " column " << c;
            blocks += ch == 0xB2;
            EXPECT_EQ(h.screen.colorAt(r, c).bg, 1) << "row " << r << " column " << c;
        }
        EXPECT_EQ(h.screen.colorAt(r, 12), (Color{11, 1})) << "row " << r;
    }
    EXPECT_GT(blocks, 100) << "the banner should spell out a word";

    const std::string bar(60, '\xCD');
    for (int r : {7, 16}) {
        EXPECT_EQ(h.screen.text(r, 10, 60), bar) << "row " << r;
        EXPECT_EQ(h.screen.text(r, 9, 1), " ");
        EXPECT_EQ(h.screen.text(r, 70, 1), " ");
        EXPECT_EQ(h.screen.colorAt(r, 10), (Color{14, 1}));
    }

    EXPECT_EQ(ListRow(h, 8), "  1 - Subject number 1");
    EXPECT_EQ(ListRow(h, 10), "  3 - Subject number 3");
    EXPECT_EQ(ListRow(h, 11), "  4 -");
    EXPECT_EQ(ListRow(h, 15), "  8 -");
    EXPECT_EQ(h.screen.colorAt(8, 21), (Color{14, 1}));

    const std::string help =
        "Use \x19 and \x18 to scroll.  Type # for your choice & \x11\xD9.  <ESC> returns to menu";
    EXPECT_EQ(h.screen.text(25, 3, 75), help);
    EXPECT_EQ(h.screen.text(25, 1, 2), "  ");
    EXPECT_EQ(h.screen.text(25, 78, 3), "   ");
    for (int c : {1, 3, 77, 80}) EXPECT_EQ(h.screen.colorAt(25, c), (Color{14, 4})) << "column " << c;
    EXPECT_EQ(h.screen.colorAt(24, 1), (Color{14, 1}));
    EXPECT_EQ(h.io.console.border(), 1);
}

TEST(SubjectSelection, CursorKeysScrollWithinTheList) {
    const struct {
        int subjects;
        int downs, ups;
        int firstShown;
    } cases[] = {
        {12, 4, 0, 5},  {12, 5, 0, 5}, {12, 5, 1, 4}, {12, 0, 1, 1},
        {3, 2, 0, 1},   {8, 1, 0, 1},  {9, 3, 0, 2},  {0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        Harness h;
        LoadSubjects(h, c.subjects);
        for (int k = 0; k < c.downs; ++k) h.keys.typeExtended(key::kDown);
        for (int k = 0; k < c.ups; ++k) h.keys.typeExtended(key::kUp);
        h.keys.type(kEscape);
        ASSERT_EQ(SubjectSelection(h.run), Step::MainMenu) << h.screen.dump();
        for (int r = 0; r < 8; ++r) {
            int n = c.firstShown + r;
            std::string expected = (n < 10 ? "  " : " ") + std::to_string(n) + " -";
            if (n <= c.subjects) expected += " Subject number " + std::to_string(n);
            EXPECT_EQ(ListRow(h, 8 + r), expected)
                << c.subjects << " subjects, " << c.downs << " down, " << c.ups << " up\n" << h.screen.dump();
        }
    }
}

TEST(SubjectSelection, TakesTheChoiceByDigitAndEntry) {
    const struct {
        int subjects;
        const char* keys;
        Step next;
        const char* chosen;
    } cases[] = {
        {12, "1\r", Step::PrepareTest, "subj1"},
        {12, "12\r", Step::PrepareTest, "subj12"},
        {12, "1 2\r", Step::PrepareTest, "subj12"},
        {12, "12abc\r", Step::PrepareTest, "subj12"},
        {12, "1.5\r", Step::PrepareTest, "subj2"},
        {12, "2.5\r", Step::PrepareTest, "subj2"},
        {12, "15\r", Step::SubjectSelection, "before"},
        {12, "46\r", Step::SubjectSelection, "before"},
        {12, "1e3\r", Step::SubjectSelection, "before"},
        {3, "3\r", Step::PrepareTest, "subj3"},
        // Keys that start no choice only redraw the list.
        {3, "4\x1b", Step::MainMenu, "before"},
        {3, "9\x1b", Step::MainMenu, "before"},
        {12, "0\x1b", Step::MainMenu, "before"},
        {12, "x\x1b", Step::MainMenu, "before"},
        {0, "1\x1b", Step::MainMenu, "before"},
    };
    for (const auto& c : cases) {
        Harness h;
        LoadSubjects(h, c.subjects);
        h.run.chosenFile = "before";
        h.keys.type(c.keys);
        EXPECT_EQ(SubjectSelection(h.run), c.next) << c.subjects << " subjects, keys " << c.keys << "\n"
                                                   << h.screen.dump();
        EXPECT_EQ(h.run.chosenFile, c.chosen) << "keys " << c.keys;
    }
}

TEST(SubjectSelection, ExtendedKeysOtherThanTheCursorKeysOnlyRedraw) {
    Harness h;
    LoadSubjects(h, 12);
    h.keys.typeExtended(key::kF1);
    h.keys.typeExtended(key::kDown);
    h.keys.typeExtended(key::kPageDown);
    h.keys.type("2\r");
    ASSERT_EQ(SubjectSelection(h.run), Step::PrepareTest) << h.screen.dump();
    EXPECT_EQ(h.run.chosenFile, "subj2");
    EXPECT_EQ(ListRow(h, 8), "  2 - Subject number 2");
}

TEST(SubjectSelection, ShowsTheSelectionOverTheList) {
    Harness h;
    LoadSubjects(h, 12);
    h.keys.type("12\r");
    ASSERT_EQ(SubjectSelection(h.run), Step::PrepareTest);
    EXPECT_EQ(h.screen.text(19, 16, 18), "Your Selection: 12");
    EXPECT_EQ(h.screen.colorAt(19, 16), (Color{15, 1}));
    EXPECT_EQ(h.screen.colorAt(19, 32), (Color{15, 1}));
    EXPECT_EQ(h.screen.cursorRow(), 20);
    EXPECT_EQ(h.screen.cursorColumn(), 1);
    // The screen stays for the set-up's prompts.
    EXPECT_EQ(ListRow(h, 8), "  1 - Subject number 1");
}

TEST(SubjectSelection, NamesThatLeaveTheDirectoryChooseNothing) {
    for (const char* name : {"", "../etc", "a/b", "x\\y"}) {
        Harness h;
        LoadSubjects(h, 3);
        h.run.subjectFile[2] = name;
        h.run.chosenFile = "before";
        h.keys.type("2\r");
        EXPECT_EQ(SubjectSelection(h.run), Step::SubjectSelection) << "name " << name;
        EXPECT_EQ(h.run.chosenFile, "before");
    }
}

TEST(SubjectSelection, ClosesTheSubjectFilesOnEntry) {
    Harness h;
    LoadSubjects(h, 3);
    h.run.questionFile.open("a.que", QuestionRecord::kLength);
    h.run.answerFile.open("a.ans", AnswerRecord::kLength);
    h.run.wrongFile.open("a.wrg", WrongAnswerRecord::kLength);
    h.run.scoreFile.open("test.sco", ScoreRecord::kLength);
    h.keys.type(kEscape);
    SubjectSelection(h.run);
    EXPECT_FALSE(h.run.questionFile.isOpen());
    EXPECT_FALSE(h.run.answerFile.isOpen());
    EXPECT_FALSE(h.run.wrongFile.isOpen());
    EXPECT_TRUE(h.run.scoreFile.isOpen());
}
