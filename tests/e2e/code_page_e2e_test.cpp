// A real Cyrillic bank (the GIFT examples of Moodle's Russian help),
// imported with CERTPREP_CODEPAGE=866, taken through the real programs: the subject list and a review test in certprep, the
// question list of the editor, and a written test's PDF read back by
// pdftotext. The program's own frames keep their line-drawing glyphs.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/command.h"
#include "support/harness.h"
#include "support/tmux.h"

namespace {

const std::string kBin = std::string(CERTPREP_BINARY_DIR);
const std::string kBank = std::string(CERTPREP_SOURCE_DIR) + "/tests/bank/real/russian_moodle_help.gift";

TmuxOptions cyrillic() {
    TmuxOptions options;
    options.env = {{"LC_ALL", "C.UTF-8"}, {"CERTPREP_CODEPAGE", "866"}};
    return options;
}

// The first lines of the bank's questions, any of which a shuffled test
// may show first.
const std::vector<std::string> kFirstLines = {
    "Кто похоронен в могиле Гранта?",
    "Грант _____ в могиле Гранта.",
    "Грант похоронен в могиле Гранта.",
    "Прежде чем начать изучать части нашего тела как младенцы, мы",
};

bool showsAQuestion(const std::string& screen) {
    for (const std::string& line : kFirstLines)
        if (screen.find(line) != std::string::npos) return true;
    return false;
}

void importBank(const TempDir& dir) {
    CommandResult r = runCommand("cd " + shellQuote(dir.path()) + " && CERTPREP_CODEPAGE=866 " + kBin +
                                 "/certprep-bank import " + shellQuote(kBank) +
                                 " --subject RU --title 'Общие знания' --shuffle-choices 2>&1");
    // Its short-answer and numerical examples stay out, each named.
    ASSERT_EQ(r.status, 1) << r.output;
    ASSERT_NE(r.output.find("imported 4, skipped 2 from gift"), std::string::npos) << r.output;
}

}  // namespace

TEST(CodePageE2E, ACyrillicBankShowsInAReviewTestAndTheEditor) {
    TempDir dir;
    importBank(dir);

    Tmux t(kBin + "/certprep", dir.path(), cyrillic());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("1 - Общие знания")) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Type your first & last name:")) << t.lastScreen();
    t.type("Anna");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Press <RETURN> for all 4 questions")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("How many seconds per question?")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitFor(showsAQuestion)) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("╔═"), std::string::npos) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("A) "), std::string::npos) << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();

    // The editor, started from the menu, lists the same text.
    t.sendKey("3");
    ASSERT_TRUE(t.waitForText("Общие знания")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Кто похоронен в могиле Гранта?")) << t.lastScreen();
    t.sendKeys({"Escape", "Escape"});
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();
}

TEST(CodePageE2E, AWrittenTestOfTheCyrillicBankPrintsItsLettersInThePdf) {
    TempDir dir;
    importBank(dir);
    Tmux t(kBin + "/certprep", dir.path(), cyrillic());
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("2");
    ASSERT_TRUE(t.waitForText("1 - Общие знания")) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("how many questions do you want:")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Do you want to add to this test (Y/N)?")) << t.lastScreen();
    t.sendKey("n");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    ASSERT_EQ(t.waitForExit(), 0) << t.lastScreen();

    std::string pdf;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".pdf") pdf = e.path().string();
    ASSERT_FALSE(pdf.empty());
    std::string text = runCommand("pdftotext " + shellQuote(pdf) + " -").output;
    for (const char* line : {"Кто похоронен в могиле Гранта?", "Джефферсон", "студентами _____, и", "ANSWER SHEET"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    std::string fonts = runCommand("pdffonts " + shellQuote(pdf)).output;
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;

    // The printer stream turned into a PDF later reads the same way.
    CommandResult print = runCommand("cd " + shellQuote(dir.path()) + " && CERTPREP_CODEPAGE=866 " + kBin +
                                     "/certprep-bank print printer.prn -o again.pdf && pdftotext again.pdf -");
    EXPECT_NE(print.output.find("Кто похоронен в могиле Гранта?"), std::string::npos) << print.output;
}

TEST(CodePageE2E, AnUnknownCodePageIsOneErrorAtStart) {
    TempDir dir;
    for (const char* program : {"certprep", "certprep-edit"}) {
        TmuxOptions options;
        options.env = {{"CERTPREP_CODEPAGE", "999"}};
        Tmux t(kBin + "/" + program + " 2>err.txt", dir.path(), options);
        EXPECT_EQ(t.waitForExit(), 2) << program;
        EXPECT_EQ(dir.read("err.txt"), std::string(program) + ": CERTPREP_CODEPAGE: code page 999 is unknown here\n");
    }
    CommandResult bank = runCommand("cd " + shellQuote(dir.path()) + " && CERTPREP_CODEPAGE=999 " + kBin +
                                    "/certprep-bank check 2>&1");
    EXPECT_EQ(bank.status, 2);
    EXPECT_EQ(bank.output, "certprep-bank: CERTPREP_CODEPAGE: code page 999 is unknown here\n");
}
