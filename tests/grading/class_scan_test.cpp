// A class's sheets under every condition a teacher meets: each condition
// of the table gets its own students, marked their way, spoilt its way,
// and read by the grader. No mark may be misread without a flag on its
// question, and nearly every mark must read right.
#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <cstdio>

#include "bank/grading/judge.h"
#include "bank/grading/sheet_reader.h"
#include "grading/class_scans.h"
#include "grading/scans.h"
#include "support/harness.h"

namespace {

using classscans::Condition;

const char kKey[] = "ABCDE";

SheetCode classCode(int questions) {
    SheetCode code;
    code.testId = "CLASS";
    code.version = 'A';
    // The key letter is kKey[(q * 7 + 3) % 5]: question 0 gets 'D', 1 gets 'A', 2 gets 'C'; each
    // letter appears once in every five questions.
    for (int q = 0; q < questions; ++q) code.key += kKey[(q * 7 + 3) % 5];
    return code;
}

// The clean printed sheet at each resolution, rendered once.
const scans::Page& cleanSheet(int dpi, int questions) {
    // A static cache keyed by (dpi, questions); an empty grey image means that entry has not been
    // rendered yet, and references into a std::map stay valid as later entries are added.
    static std::map<std::pair<int, int>, scans::Page> made;
    auto& page = made[{dpi, questions}];
    if (page.grey.empty()) page = scans::printedSheet(classCode(questions), dpi);
    return page;
}

// A lossy round trip through Leptonica's JPEG coder at `quality`. The decoded Pix rows are copied
// back byte by byte, starting each row at y times the words-per-line count.
cv::Mat throughJpeg(const cv::Mat& grey, int quality) {
    PIX* pix = scans::toPix(grey);
    l_uint8* bytes = nullptr;
    size_t size = 0;
    pixWriteMemJpeg(&bytes, &size, pix, quality, 0);
    pixDestroy(&pix);
    PIX* back = pixReadMem(bytes, size);
    lept_free(bytes);
    cv::Mat out(pixGetHeight(back), pixGetWidth(back), CV_8UC1);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x)
            out.at<uchar>(y, x) = GET_DATA_BYTE(pixGetData(back) + static_cast<size_t>(y) * pixGetWpl(back), x);
    pixDestroy(&back);
    return out;
}

// Joins sheet reading and judging into the Reading the class bench expects; an unreadable sheet
// carries only the reason it was skipped.
classscans::Reading readScan(const cv::Mat& scan) {
    classscans::Reading r;
    SheetOutcome outcome = readSheet(scan);
    r.read = outcome.reading.has_value();
    r.why = outcome.skipped;
    if (r.read) {
        JudgedSheet judged = judgeSheet(outcome.reading->darkness);
        r.answers = judged.answers, r.number = judged.student, r.flags = judged.flags;
    }
    return r;
}

class ClassScans : public testing::TestWithParam<Condition> {};

TEST_P(ClassScans, EveryMarkReadOrFlagged) {
    TempDir dir;
    const Condition& c = GetParam();
    std::string report;
    const int questions = 150;
    const scans::Page& clean = cleanSheet(c.dpi, questions);
    classscans::Tally t =
        classscans::measureClass(c, {clean.grey, clean.pixelsPerPoint}, LayoutAnswerSheet(Paper::A4, questions), 3,
                                 1000 + c.dpi, throughJpeg, readScan, &report);
    std::printf("%-28s sheets %d skipped %d marks %d right %.1f %% flagged %d silent %d numbers %d\n", c.name,
                t.sheets, t.skipped, t.marks, 100 * t.share(), t.flagged, t.silent, t.numbersRight);
    // Each circled or dotted mark must be read or flagged.
    EXPECT_EQ(t.otherRead + t.otherFlagged, t.otherMarks) << report;
    EXPECT_EQ(t.skipped, 0) << report;
    EXPECT_EQ(t.silent, 0) << report;
    EXPECT_GE(t.share(), c.least) << report;
}

// Test names may hold only letters and digits, so "30 % shadow over a corner" becomes
// "30shadowoveracorner".
INSTANTIATE_TEST_SUITE_P(Conditions, ClassScans, testing::ValuesIn(classscans::conditions()),
                         [](const testing::TestParamInfo<Condition>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
