// A real Cyrillic bank (the GIFT examples of Moodle's Russian help),
// imported with CERTPREP_CODEPAGE=866, taken through the real programs:
// the subject list and a review test in certprep, the question list of
// the editor, written and paper tests' PDFs read back by pdftotext (the
// title in every footer and on the answer sheet), and every report of
// certprep-bank over names stored in that code page. The program's own
// frames keep their line-drawing glyphs.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/records.h"
#include "history/history_store.h"
#include "history/schedule.h"
#include "platform/code_page.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/pdf_reading.h"
#include "support/pick_subject.h"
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

// certprep-bank in `dir` under code page 866, standard output and error
// together.
CommandResult bank(const TempDir& dir, const std::string& arguments) {
    return runCommand("cd " + shellQuote(dir.path()) + " && CERTPREP_CODEPAGE=866 " + kBin + "/certprep-bank " +
                      arguments + " 2>&1");
}

// Every page of the PDF names the test in its footer, and its answer
// sheet on the TEST line: in Cyrillic, not in stand-ins.
void expectTitleOnEveryPage(const std::string& pdf, const std::string& title) {
    auto pages = pdfLayoutPages(pdf);
    ASSERT_FALSE(pages.empty()) << pdf;
    int sheets = 0;
    for (size_t k = 0; k < pages.size(); ++k) {
        const std::string footer = title + " .*page " + std::to_string(k + 1) + " of " + std::to_string(pages.size());
        EXPECT_TRUE(std::regex_search(pages[k], std::regex(footer))) << pdf << " page " << k + 1 << "\n" << pages[k];
        if (pages[k].find("ANSWER SHEET") == std::string::npos) continue;
        ++sheets;
        EXPECT_TRUE(std::regex_search(pages[k], std::regex("TEST: +" + title))) << pages[k];
    }
    EXPECT_EQ(sheets, 1) << pdf;
}

}  // namespace

TEST(CodePageE2E, ACyrillicBankShowsInAReviewTestAndTheEditor) {
    TempDir dir;
    importBank(dir);

    Tmux t(kBin + "/certprep", dir.path(), cyrillic());
    ASSERT_NO_FATAL_FAILURE(startReviewTest(t, "Общие знания", 4, "Anna", ""));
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
    ASSERT_NO_FATAL_FAILURE(writeWrittenTest(t, "Общие знания"));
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
    expectTitleOnEveryPage(pdf, "Общие знания");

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

TEST(CodePageE2E, APaperTestNamesItsCyrillicSubjectOnEveryPage) {
    TempDir dir;
    importBank(dir);
    CommandResult r = bank(dir, "paper RU --seed 5 -o paper.pdf");
    ASSERT_EQ(r.status, 0) << r.output;
    expectTitleOnEveryPage(dir.path() + "/paper.pdf", "Общие знания");
    std::string text = runCommand("pdftotext " + shellQuote(dir.path() + "/paper.pdf") + " -").output;
    EXPECT_NE(text.find("Кто похоронен в могиле Гранта?"), std::string::npos) << text;
    EXPECT_EQ(text.find("?????"), std::string::npos) << "no stand-ins\n" << text;
}

// The score log, the review history and files.lst hold names as certprep
// stored them, in code page 866; every report shows them in Cyrillic and
// the filters find them by their Cyrillic names.
TEST(CodePageE2E, TheBankToolsReportsShowStoredNamesThroughTheCodePage) {
    TempDir dir;
    importBank(dir);
    std::string problem;
    const CodePage cp866 = *CodePage::named("866", &problem);
    const std::string anna = "Анна Иванова";
    const std::string stored = cp866.encode(anna);

    std::string log;
    for (int percent : {40, 70}) {
        ScoreRecord r;
        r.testDate = "03-0" + std::to_string(percent / 10) + "-2026";
        r.testTime = "10:00:00";
        r.takerName = fixedWidth(stored, 20);
        r.subjectName = fixedWidth("RU", 8);
        r.questionCount = 10;
        r.rightCount = static_cast<std::int16_t>(percent / 10);
        r.scorePercent = static_cast<std::int16_t>(percent);
        r.elapsedSeconds = 60;
        log += r.encode();
    }
    dir.write("test.sco", log);
    {
        HistoryStore store;
        ASSERT_TRUE(store.open(dir.path() + "/certprep.db")) << store.problem();
        GivenAnswer a;
        a.student = stored;
        a.subject = "RU";
        a.question = questionKeys(dir.read("RU.que"), dir.read("RU.ans")).front();
        a.answeredAt = 1.8e9;
        a.choice = "A";
        a.right = true;
        a.secondsTaken = 10;
        a.secondsAllowed = 60;
        ASSERT_TRUE(store.recordAnswer(a, 0.9)) << store.problem();
    }

    const struct {
        const char* arguments;
        const char* shows;
    } reports[] = {
        {"scores", "Анна Иванова          RU"},
        {"scores --csv", "Анна Иванова,RU,10,"},
        {"due --student 'Анна Иванова'", "Анна Иванова          RU"},
        {"history --student 'Анна Иванова'", "Анна Иванова          RU"},
        {"history --csv --subject RU", "Анна Иванова,RU,1,"},
        {"progress --student 'Анна Иванова' --pdf progress.pdf", "Анна Иванова - RU"},
    };
    for (const auto& report : reports) {
        CommandResult r = bank(dir, report.arguments);
        EXPECT_EQ(r.status, 0) << report.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(report.shows), std::string::npos) << report.arguments << "\n" << r.output;
    }
    std::string chart = runCommand("pdftotext " + shellQuote(dir.path() + "/progress.pdf") + " -").output;
    EXPECT_NE(chart.find("Анна Иванова - RU"), std::string::npos) << chart;

    // check quotes names from files.lst as the code page shows them, a
    // control byte in one as its glyph.
    std::string list = dir.read("files.lst");
    ASSERT_EQ(list.find('\x1a'), std::string::npos) << "entries added after the end mark would not count";
    dir.write("files.lst", list + cp866.encode("ТЕСТ") + "," + cp866.encode("Тест") + "\r\n" + cp866.encode("Я") +
                               "\x1b,x\r\n");
    CommandResult check = bank(dir, "check");
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("ТЕСТ.que: missing"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("\"Я←\" is no safe file name"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find('\x1b'), std::string::npos) << check.output;
}

TEST(CodePageE2E, TheDirectoryKeepsItsCodePageForEveryProgram) {
    TempDir dir;
    importBank(dir);
    ASSERT_NE(dir.read("certprep.ini").find("codepage=866\n"), std::string::npos);

    // A later run that forgets the setting still shows the letters.
    TmuxOptions plain;
    plain.env = {{"LC_ALL", "C.UTF-8"}};
    Tmux t(kBin + "/certprep", dir.path(), plain);
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("Общие знания")) << t.lastScreen();
    t.sendKeys({"Escape", "6"});
    EXPECT_EQ(t.waitForExit(), 0) << t.lastScreen();

    // One that names another code page is refused by all three programs.
    for (const char* program : {"certprep", "certprep-edit"}) {
        TmuxOptions options;
        options.env = {{"CERTPREP_CODEPAGE", "437"}};
        Tmux refused(kBin + "/" + program + " 2>err.txt", dir.path(), options);
        EXPECT_EQ(refused.waitForExit(), 2) << program;
        EXPECT_EQ(dir.read("err.txt"), std::string(program) +
                                           ": CERTPREP_CODEPAGE names code page 437, but the subjects here are stored "
                                           "in code page 866 (certprep.ini); unset CERTPREP_CODEPAGE or set it to 866\n");
    }
    CommandResult check = runCommand("cd " + shellQuote(dir.path()) + " && " + kBin + "/certprep-bank check 2>&1");
    EXPECT_EQ(check.output, "code page 866 (recorded in certprep.ini)\n1 subject, 4 questions, no problems\n");
}
