// Menu item 2 in a real terminal: a written test printed to the printer
// file with its PDF, a spooler that refuses the job, and a printer that
// cannot be opened before the first answer key.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "paper/sheet_code.h"
#include "support/command.h"
#include "support/harness.h"
#include "support/pdf_reading.h"
#include "support/pick_subject.h"
#include "support/tmux.h"
#include "written/written_fixture.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

TmuxOptions withPrinter(const std::string& printer) {
    TmuxOptions options;
    options.env = {{"LC_ALL", "C.UTF-8"}};
    if (!printer.empty()) options.env.push_back({"CERTPREP_PRINTER", printer});
    return options;
}

// Item 2, subject 1, all of its questions, no further subject.
void writeATest(Tmux& t) { writeWrittenTest(t, "Subject A"); }

std::vector<std::string> pdfsIn(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".pdf") out.push_back(e.path().filename().string());
    return out;
}

// The printout of subject A's three questions in the order they came out.
bool isWholeTestOfA(const std::string& bytes) {
    std::vector<int> order = {1, 2, 3};
    do {
        std::vector<written::Printed> printed;
        for (int i : order) printed.push_back(written::questionOf("A", i));
        if (bytes == written::wholeTest(printed)) return true;
    } while (std::next_permutation(order.begin(), order.end()));
    return false;
}

TEST(WrittenTestE2E, PrintsToThePrinterFileAndLeavesAPdf) {
    TempDir dir;
    dir.write("files.lst", "A,Subject A\r\n");
    written::writeSubject(dir, "A", 3);

    TmuxOptions options = withPrinter("");
    options.env.push_back({"CERTPREP_PAPER", "letter"});
    Tmux t(kProgram + " 2>said.txt", dir.path(), options);
    writeATest(t);
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    ASSERT_EQ(t.waitForExit(), 0) << t.lastScreen();

    EXPECT_TRUE(isWholeTestOfA(dir.read("printer.prn")));
    std::vector<std::string> pdfs = pdfsIn(dir);
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_TRUE(pdfs[0].starts_with("written-test-2")) << pdfs[0];
    // The screens stay as they are; the files are named once certprep ends.
    EXPECT_EQ(dir.read("said.txt"), "certprep: a written test was added to printer.prn; its PDF is " + pdfs[0] + "\n");
    std::string pdf = dir.path() + "/" + pdfs[0];
    std::string text = runCommand("pdftotext " + shellQuote(pdf) + " -").output;
    EXPECT_NE(text.find("ANSWER SHEET"), std::string::npos) << text;
    EXPECT_NE(text.find("Question A"), std::string::npos) << text;
    EXPECT_NE(runCommand("pdfinfo " + shellQuote(pdf)).output.find("(letter)"), std::string::npos);
    // Questions, the gradable sheet as version A of three questions, the key.
    auto code = DecodeSheetCode(qrTextOnPage(pdf, 2, 200));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->version, 'A');
    EXPECT_EQ(code->key.size(), 3u);
}

TEST(WrittenTestE2E, RefusedSpoolerJobIsToldAndTheRunGoesOn) {
    TempDir dir;
    dir.write("files.lst", "A,Subject A\r\n");
    written::writeSubject(dir, "A", 3);

    Tmux t(kProgram, dir.path(), withPrinter("|cat >spooled.prn; exit 4"));
    writeATest(t);
    ASSERT_TRUE(t.waitForText("The printer did not take this test")) << t.lastScreen();
    t.sendKey("x");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("6");
    ASSERT_EQ(t.waitForExit(), 0) << t.lastScreen();
    EXPECT_TRUE(isWholeTestOfA(dir.read("spooled.prn")));
}

TEST(WrittenTestE2E, PrinterThatCannotBeOpenedEndsTheFirstTest) {
    TempDir dir;
    dir.write("files.lst", "A,Subject A\r\n");
    written::writeSubject(dir, "A", 3);

    Tmux t(kProgram + " 2>report.txt", dir.path(), withPrinter("no-such-dir/printer.prn"));
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("2");
    ASSERT_TRUE(t.waitForText("1 - Subject A")) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("how many questions do you want:")) << t.lastScreen();
    t.sendKey("Enter");
    EXPECT_EQ(t.waitForExit(), 1) << t.lastScreen();
    EXPECT_NE(dir.read("report.txt").find("no-such-dir/printer.prn"), std::string::npos) << dir.read("report.txt");
}

}  // namespace
