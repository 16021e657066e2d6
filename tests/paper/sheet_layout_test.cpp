#include "paper/sheet_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Box {
    double left, top, right, bottom;
};

Box around(const Bubble& b) {
    return {b.centre.x - b.radius, b.centre.y - b.radius, b.centre.x + b.radius, b.centre.y + b.radius};
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Every printed thing lies inside the printer's margin, and no two of
// them share ink: a bubble touching the code or another bubble would be
// misread by the grader.
TEST(SheetLayout, EverythingFitsInsideTheMarginsWithoutOverlap) {
    for (Paper paper : {Paper::A4, Paper::Letter}) {
        for (int n : {1, 7, 30, 38, 39, 100, 149, 150}) {
            SheetLayout s = LayoutAnswerSheet(paper, n);
            SCOPED_TRACE(testing::Message() << (paper == Paper::A4 ? "A4 " : "Letter ") << n);
            EXPECT_EQ(s.width, PaperWidth(paper));
            EXPECT_EQ(s.height, PaperHeight(paper));
            ASSERT_EQ(s.questions.size(), static_cast<size_t>(n));

            std::vector<Box> boxes;
            for (const auto& m : s.marks)
                boxes.push_back({m.x - s.markSize / 2, m.y - s.markSize / 2, m.x + s.markSize / 2,
                                 m.y + s.markSize / 2});
            boxes.push_back({s.qrTopLeft.x, s.qrTopLeft.y, s.qrTopLeft.x + s.qrSize, s.qrTopLeft.y + s.qrSize});
            for (const auto& column : s.studentDigits)
                for (const auto& b : column) boxes.push_back(around(b));
            for (const auto& row : s.questions)
                for (const auto& b : row) boxes.push_back(around(b));

            for (size_t i = 0; i < boxes.size(); ++i) {
                const Box& b = boxes[i];
                EXPECT_GE(b.left, kPrinterMargin) << i;
                EXPECT_GE(b.top, kPrinterMargin) << i;
                EXPECT_LE(b.right, s.width - kPrinterMargin) << i;
                EXPECT_LE(b.bottom, s.height - kPrinterMargin) << i;
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(overlap(b, boxes[j])) << i << " and " << j;
            }
        }
    }
}

TEST(SheetLayout, LabelsAndOrder) {
    SheetLayout s = LayoutAnswerSheet(Paper::A4, 150);
    for (int c = 0; c < 8; ++c)
        for (int d = 0; d < 10; ++d) EXPECT_EQ(s.studentDigits[c][d].label, '0' + d);
    for (const auto& row : s.questions) {
        for (int k = 0; k < 5; ++k) EXPECT_EQ(row[k].label, 'A' + k);
        // A row's bubbles stand on one line, left to right.
        for (int k = 1; k < 5; ++k) {
            EXPECT_EQ(row[k].centre.y, row[0].centre.y);
            EXPECT_GT(row[k].centre.x, row[k - 1].centre.x);
        }
    }
    // The marks are the corners of a rectangle, clockwise from the top left.
    EXPECT_EQ(s.marks[0].y, s.marks[1].y);
    EXPECT_EQ(s.marks[1].x, s.marks[2].x);
    EXPECT_EQ(s.marks[2].y, s.marks[3].y);
    EXPECT_EQ(s.marks[3].x, s.marks[0].x);
    EXPECT_LT(s.marks[0].x, s.marks[1].x);
    EXPECT_LT(s.marks[0].y, s.marks[3].y);
}

TEST(SheetLayout, CountsOutsideTheRangeAreClamped) {
    EXPECT_EQ(LayoutAnswerSheet(Paper::Letter, 0).questions.size(), 1u);
    EXPECT_EQ(LayoutAnswerSheet(Paper::Letter, 151).questions.size(), 150u);
}
