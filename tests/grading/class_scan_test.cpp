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

using classscans::Spoil;

struct Condition {
    const char* name;
    int dpi;
    Spoil spoil;
    int jpeg;            // quality, 0 for a lossless scan
    double least;        // share of marks that must read right
};

const Condition kConditions[] = {
    {"pen and pencil at 200 dpi", 200, {}, 0, 0.97},
    {"pen and pencil at 300 dpi", 300, {}, 0, 0.97},
    {"30 % shadow over a corner", 200, {.shadow = 0.3, .shadowKind = 1}, 0, 0.95},
    {"30 % shadow over a third", 200, {.shadow = 0.3, .shadowKind = 2}, 0, 0.95},
    {"light falling off to 60 %", 200, {.falloff = 0.4}, 0, 0.95},
    {"specks on 0.1 % of pixels", 200, {.specks = 0.001}, 0, 0.95},
    {"specks on 0.3 % of pixels", 300, {.specks = 0.003}, 0, 0.95},
    {"a corner mark 10 % cut off", 200, {.degrees = 1, .cutMark = 0.1}, 0, 0.95},
    {"a corner mark 60 % cut off", 200, {.degrees = -1, .cutMark = 0.6}, 0, 0.95},
    {"turned 30 degrees", 200, {.degrees = 30}, 0, 0.95},
    {"turned 45 degrees", 200, {.degrees = -45}, 0, 0.95},
    {"keystone 15 %", 200, {.keystone = 0.15}, 0, 0.95},
    {"phone photo", 200, {.degrees = 4, .keystone = 0.08, .falloff = 0.3, .desk = true, .blur = 1.0}, 60, 0.95},
};

const char kKey[] = "ABCDE";

SheetCode classCode(int questions) {
    SheetCode code;
    code.testId = "CLASS";
    code.version = 'A';
    for (int q = 0; q < questions; ++q) code.key += kKey[(q * 7 + 3) % 5];
    return code;
}

// The clean printed sheet at each resolution, rendered once.
const scans::Page& cleanSheet(int dpi, int questions) {
    static std::map<std::pair<int, int>, scans::Page> made;
    auto& page = made[{dpi, questions}];
    if (page.grey.empty()) page = scans::printedSheet(classCode(questions), dpi);
    return page;
}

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

classscans::Tally readClass(const Condition& c, int students, int questions, unsigned seed, std::string* report) {
    std::mt19937 random(seed);
    SheetLayout layout = LayoutAnswerSheet(Paper::A4, questions);
    const scans::Page& clean = cleanSheet(c.dpi, questions);
    classscans::Tally all;
    for (const classscans::Student& s : classscans::makeClass(students, questions, random)) {
        classscans::Sheet sheet{clean.grey.clone(), clean.pixelsPerPoint};
        classscans::fill(sheet, layout, s, random);
        cv::Mat scan = classscans::spoil(sheet, layout, c.spoil, random);
        if (c.jpeg) scan = throughJpeg(scan, c.jpeg);
        SheetOutcome outcome = readSheet(scan);
        if (!outcome.reading) {
            ++all.skipped;
            *report += std::string("  skipped: ") + outcome.skipped + "\n";
            continue;
        }
        JudgedSheet judged = judgeSheet(outcome.reading->darkness);
        classscans::Tally t = classscans::tally(s, judged.answers, judged.student, judged.flags);
        if (t.silent || t.right < t.marks) {
            *report += std::string("  ") + classscans::handName(s.hand) + " " + std::to_string(s.grey) + ": " +
                       std::to_string(t.right) + "/" + std::to_string(t.marks) + " right, " +
                       std::to_string(t.silent) + " silent\n    meant " + s.answers + "\n    read  " +
                       judged.answers + "\n";
        }
        all.add(t);
    }
    return all;
}

class ClassScans : public testing::TestWithParam<Condition> {};

TEST_P(ClassScans, EveryMarkReadOrFlagged) {
    TempDir dir;
    const Condition& c = GetParam();
    std::string report;
    classscans::Tally t = readClass(c, 3, 150, 1000 + c.dpi, &report);
    std::printf("%-28s sheets %d skipped %d marks %d right %.1f %% flagged %d silent %d numbers %d\n", c.name,
                t.sheets, t.skipped, t.marks, 100 * t.share(), t.flagged, t.silent, t.numbersRight);
    EXPECT_EQ(t.skipped, 0) << report;
    EXPECT_EQ(t.silent, 0) << report;
    EXPECT_GE(t.share(), c.least) << report;
}

INSTANTIATE_TEST_SUITE_P(Conditions, ClassScans, testing::ValuesIn(kConditions),
                         [](const testing::TestParamInfo<Condition>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
