// certprep-bank grade as a user runs it: what goes to the CSV, which
// pages are skipped and why, the exit status, the annotated images and the
// item analysis, read back with poppler's pdftotext.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "bank/command_line.h"
#include "bank/grading/grade.h"
#include "grading/scans.h"
#include "support/command.h"
#include "support/bank_run.h"
#include "support/harness.h"

namespace {

using Outcome = BankOutcome;

// Runs the bank's grade subcommand in-process; "grade" is put in front so each test passes only
// file names and options.
Outcome grade(std::vector<std::string> args) {
    args.insert(args.begin(), "grade");
    return runBank(std::move(args));
}

// Every sheet code built here belongs to test QUIZ-7; the item list gives the bank item each
// question of this version asks, and most tests leave it empty.
SheetCode code(char version, std::string key, std::vector<int> item) {
    SheetCode c;
    c.testId = "QUIZ-7";
    c.version = version;
    c.key = std::move(key);
    c.item = std::move(item);
    return c;
}

// A sheet of `code` with `answers` filled in cleanly, as 200-dpi grey.
cv::Mat filled(const SheetCode& c, const std::string& answers, const std::string& student, unsigned seed = 1) {
    // The seed fixes the random variation of every stroke, so a page comes out the same on each
    // run, and different seeds make the pages of one scan differ.
    std::mt19937 random(seed);
    scans::Page page = scans::printedSheet(c, 200);
    // The layout is laid out for A4 with as many questions as the key has letters; its bubble
    // positions are where the marks are drawn.
    SheetLayout layout = LayoutAnswerSheet(Paper::A4, static_cast<int>(c.key.size()));
    // Only letters A to E are marked, so '-' or any other character leaves that question blank;
    // for example, "ABCD-" fills the first four rows.
    for (size_t q = 0; q < answers.size(); ++q)
        if (answers[q] >= 'A' && answers[q] <= 'E')
            scans::markBubble(page, layout.questions[q][answers[q] - 'A'], scans::Stroke::Filled, random);
    // Each character of student must be a digit, and column k gets that digit's bubble filled.
    for (size_t k = 0; k < student.size(); ++k)
        scans::markBubble(page, layout.studentDigits[k][student[k] - '0'], scans::Stroke::Filled, random);
    return page.grey;
}

// This is a plain white A4 page at 200 dpi (297 mm by 210 mm is about 2339 by 1654 pixels), with
// nothing printed on it and so no registration marks.
const cv::Mat kBlank(2339, 1654, CV_8UC1, cv::Scalar(255));

// Key ABCDE against answers ABCDD gives 4 of 5 right, which is 80.0 percent; the comma in the file
// name makes the CSV quote that field.
TEST(GradeCommand, CleanSheetsGradeWithStatusZeroAndFileNamesQuoted) {
    TempDir dir;
    SheetCode a = code('A', "ABCDE", {});
    ASSERT_TRUE(scans::writeScan("class, row 1.png", {filled(a, "ABCDD", "1234")}, scans::FileType::Png, 200));
    Outcome o = grade({"class, row 1.png"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "file,page,version,student,name,right,questions,percent,answers,flags\n"
                     "\"class, row 1.png\",1,A,1234,,4,5,80.0,ABCDD,\n");
    EXPECT_EQ(o.err, "");

    // A name that would act on a terminal is shown harmless there, and
    // kept whole in a CSV file.
    ASSERT_EQ(std::rename("class, row 1.png", "\x1b[2Jrow.png"), 0);
    o = grade({"\x1b[2Jrow.png", "--csv", "grades.csv"});
    std::string written = dir.read("grades.csv");
    // The second line of the file begins with the name unquoted and its escape byte intact: 12
    // characters are the 11-character name plus the comma.
    EXPECT_EQ(written.substr(written.find('\n') + 1, 12), "\x1b[2Jrow.png,");
    o = grade({"\x1b[2Jrow.png"});
    // On standard output, the escape byte is shown as U+2190 instead of being passed to the
    // terminal.
    EXPECT_NE(o.out.find("\n\u2190[2Jrow.png,1,A,1234,,4,5,80.0,ABCDD,\n"), std::string::npos) << o.out;
}

// The four pages are a blank page, a question page, the real sheet and the sheet with its code
// erased. Only page 3 is graded, and the three skipped pages make the status 1.
TEST(GradeCommand, PagesWithoutMarksOrCodeAreNamedAndSkipped) {
    TempDir dir;
    SheetCode a = code('A', "ABC", {});
    cv::Mat sheet = filled(a, "ABC", "42");
    cv::Mat noCode = sheet.clone();
    SheetLayout layout = LayoutAnswerSheet(Paper::A4, 3);
    // Layout coordinates are scaled by 200/72 to reach pixels of the 200-dpi image; a coordinate
    // of 72 becomes pixel 200.
    double k = 200 / 72.0;
    // The QR square is painted white, so the page keeps its registration marks but has no code to
    // read, and is skipped for that reason.
    cv::rectangle(noCode, cv::Point2d(layout.qrTopLeft.x * k, layout.qrTopLeft.y * k),
                  cv::Point2d((layout.qrTopLeft.x + layout.qrSize) * k, (layout.qrTopLeft.y + layout.qrSize) * k),
                  cv::Scalar(255), cv::FILLED);
    // A question page of the same test, scanned by mistake.
    int sheetPage = 0;
    // The printed test is written to test.pdf, and an empty returned string means it worked.
    ASSERT_EQ(scans::printedTest("test.pdf", a, Paper::A4, &sheetPage), "");
    // Page 1 of that PDF is a question page, which carries no registration marks.
    cv::Mat questions = scans::renderPdfPage("test.pdf", 1, 200);
    ASSERT_TRUE(scans::writeScan("batch.tif", {kBlank, questions, sheet, noCode}, scans::FileType::Tiff, 200));
    Outcome o = grade({"batch.tif", "--csv", "grades.csv"});
    // Skipped pages give status 1, yet the one graded sheet still reaches the CSV.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "batch.tif page 1: skipped, no registration marks\n"
                     "batch.tif page 2: skipped, no registration marks\n"
                     "batch.tif page 4: skipped, no readable code\n");
    EXPECT_EQ(o.out, "1 sheet graded, 3 skipped, 0 with marks to look at\n");
    EXPECT_EQ(dir.read("grades.csv"), "file,page,version,student,name,right,questions,percent,answers,flags\n"
                                      "batch.tif,3,A,42,,3,3,100.0,ABC,\n");
}

// Input that cannot be read gives status 2, but the readable file is graded all the same.
TEST(GradeCommand, UnreadableScansAndOutputsFailTheCommandButNotTheRest) {
    TempDir dir;
    ASSERT_TRUE(scans::writeScan("good.png", {filled(code('A', "AB", {}), "AB", "7")}, scans::FileType::Png, 200));
    dir.write("notes.txt", "not an image\n");
    Outcome o = grade({"missing.png", "notes.txt", "good.png"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("missing.png cannot be read"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("notes.txt is not a PNG, JPEG, TIFF or PDF file"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("good.png,1,A,7,,2,2,100.0,AB,"), std::string::npos) << o.out;

    // Writes to /dev/full fail for lack of space, so the CSV output fails and the status is 2.
    o = grade({"good.png", "--csv", "/dev/full"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("/dev/full cannot be written"), std::string::npos) << o.err;
}

// The sheets score 3, 3, 2 and 1, so the mean is 9/4 = 2.25. Item 1 is A's question 1 and B's
// question 2 ("A1 B2"), and all four sheets answered it A.
TEST(GradeCommand, ItemAnalysisFollowsItemsAcrossVersions) {
    TempDir dir;
    // Version B asks item 3 first; three students, one of them weaker.
    SheetCode a = code('A', "ABC", {1, 2, 3}), b = code('B', "CAB", {3, 1, 2});
    std::vector<cv::Mat> pages = {filled(a, "ABC", "1", 1), filled(b, "CAB", "2", 2), filled(a, "ABD", "3", 3),
                                  filled(b, "DAE", "4", 4)};
    ASSERT_TRUE(scans::writeScan("class.pdf", pages, scans::FileType::Pdf, 200));
    Outcome o = grade({"class.pdf", "--report", "items.pdf", "--report-csv", "items.csv"});
    EXPECT_EQ(o.status, 0) << o.err;
    // Item 1, which everyone got right, tells nobody apart: no discrimination.
    EXPECT_EQ(dir.read("items.csv"), "test,title,item,number,versions,text,sheets,right,difficulty,discrimination,"
                                     "key,bank_key,A,B,C,D,E,blank,several,flags\r\n"
                                     "QUIZ-7,,1,1,A1 B2,,4,4,1.000,,A,A,4,0,0,0,0,0,0,\r\n"
                                     "QUIZ-7,,2,2,A2 B3,,4,3,0.750,0.870,B,B,0,3,0,0,1,0,0,\r\n"
                                     "QUIZ-7,,3,3,A3 B1,,4,2,0.500,0.905,C,C,0,0,2,2,0,0,0,\r\n");
    // The report PDF is read back as text with pdftotext, keeping the page layout.
    std::string text = runCommand("pdftotext -layout items.pdf -").output;
    EXPECT_NE(text.find("Item analysis"), std::string::npos) << text;
    EXPECT_NE(text.find("Test QUIZ-7"), std::string::npos) << text;
    EXPECT_NE(text.find("4 sheets, 3 questions, mean score 2.25"), std::string::npos) << text;
    EXPECT_NE(text.find("50%"), std::string::npos) << text;
    // An en dash takes the place of the discrimination that cannot be defined for item 1.
    EXPECT_NE(text.find("\u2013"), std::string::npos) << "an undefined discrimination\n" << text;
}

// With key ABCD, question 1 is right, question 2 is wrong, the light mark on 3 reads as blank but
// is flagged "q3C", and 4 is blank. That is 1 of 4, 25.0 percent, and the flag makes the status 1.
TEST(GradeCommand, AnnotatedSheetsShowRightWrongAndFlaggedInColour) {
    TempDir dir;
    SheetCode a = code('A', "ABCD", {});
    std::mt19937 random(5);
    scans::Page page = scans::printedSheet(a, 200);
    SheetLayout layout = LayoutAnswerSheet(Paper::A4, 4);
    scans::markBubble(page, layout.questions[0][0], scans::Stroke::Filled, random);   // right
    scans::markBubble(page, layout.questions[1][2], scans::Stroke::Filled, random);   // wrong
    scans::markBubble(page, layout.questions[2][2], scans::Stroke::Light, random);    // flagged
    ASSERT_TRUE(scans::writeScan("s.jpg", {page.grey}, scans::FileType::Jpeg, 200));
    Outcome o = grade({"s.jpg", "--annotate", "checked"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.out.find("s.jpg,1,A,,,1,4,25.0,AC--,q3C"), std::string::npos) << o.out;
    // The annotated image is named after the scan's stem and page number: s-p1.png.
    PIX* pix = pixRead("checked/s-p1.png");
    ASSERT_NE(pix, nullptr);
    // The colour drawn around a bubble: sampled on the ring's radius.
    auto colourAround = [&](const Bubble& b) {
        // k maps layout units to the image's pixels through the ratio of the widths.
        double k = static_cast<double>(pixGetWidth(pix)) / layout.width;
        int counts[3] = {};   // green, red, orange
        for (int deg = 0; deg < 360; deg += 5) {
            // Samples are taken between 1.2 and 2.1 radii from the centre, outside the bubble's
            // own fill, at 72 angles.
            for (double r = 1.2; r <= 2.1; r += 0.15) {
                int x = static_cast<int>(std::lround((b.centre.x + r * b.radius * std::cos(deg * M_PI / 180)) * k));
                int y = static_cast<int>(std::lround((b.centre.y + r * b.radius * std::sin(deg * M_PI / 180)) * k));
                l_int32 red, green, blue;
                pixGetRGBPixel(pix, x, y, &red, &green, &blue);
                // A pixel can pass more than one colour test; only the colour with the most hits
                // is reported.
                if (green > 120 && red < 100) ++counts[0];
                if (red > 180 && green < 80) ++counts[1];
                if (red > 200 && green > 100 && green < 180 && blue < 60) ++counts[2];
            }
        }
        int best = 0;
        for (int c = 1; c < 3; ++c)
            if (counts[c] > counts[best]) best = c;
        // Five hits or fewer count as no ring, so a few stray pixels are not read as a colour.
        if (counts[best] <= 5) return std::string("none");
        return std::string(best == 0 ? "green" : best == 1 ? "red" : "orange");
    };
    EXPECT_EQ(colourAround(layout.questions[0][0]), "green");
    EXPECT_EQ(colourAround(layout.questions[1][2]), "red");
    EXPECT_EQ(colourAround(layout.questions[2][2]), "orange");
    // The blank question 4 gets no ring at all.
    EXPECT_EQ(colourAround(layout.questions[3][0]), "none");
    pixDestroy(&pix);
}

// Both scans are named s.png, so the second image becomes s-2-p1.png. The symlink already at
// checked/s-p1.png is replaced by a regular file instead of being written through.
TEST(GradeCommand, AnnotatedImagesOfScansOfOneNameAllStayAndNoLinkIsFollowed) {
    TempDir dir;
    SheetCode a = code('A', "AB", {});
    ASSERT_EQ(mkdir("room1", 0755), 0);
    ASSERT_EQ(mkdir("room2", 0755), 0);
    ASSERT_TRUE(scans::writeScan("room1/s.png", {filled(a, "AB", "1")}, scans::FileType::Png, 200));
    ASSERT_TRUE(scans::writeScan("room2/s.png", {filled(a, "BB", "2")}, scans::FileType::Png, 200));
    ASSERT_EQ(mkdir("checked", 0755), 0);
    dir.write("precious", "kept");
    // The link target is relative to checked/, so it points at the file precious in the test
    // directory.
    ASSERT_EQ(symlink("../precious", "checked/s-p1.png"), 0);
    Outcome o = grade({"room1/s.png", "room2/s.png", "--annotate", "checked"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(dir.read("precious"), "kept");
    for (const char* image : {"checked/s-p1.png", "checked/s-2-p1.png"}) {
        struct stat st {};
        // lstat reports on the link itself if one were still there, where stat would follow it.
        ASSERT_EQ(lstat(image, &st), 0) << image;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << image;
        // Bytes 1 to 3 of the PNG signature are "PNG".
        EXPECT_EQ(dir.read(image).substr(1, 3), "PNG") << image;
    }
}

// The built executable is run through a shell. EDCB against the 5-letter key leaves the fifth
// question blank ('-'), giving 4 of 5 right.
TEST(GradeCommand, TheRealProgramPrintsTheCsvAndItsStatus) {
    TempDir dir;
    ASSERT_TRUE(scans::writeScan("one.png", {filled(code('C', "EDCBA", {}), "EDCB", "99")}, scans::FileType::Png, 200));
    CommandResult r = runCommand(shellQuote(std::string(CERTPREP_BINARY_DIR) + "/certprep-bank") + " grade one.png");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "file,page,version,student,name,right,questions,percent,answers,flags\none.png,1,C,99,,4,5,80.0,EDCB-,\n");
}

}  // namespace
