// Drawing what was read onto the scan.
#include "bank/grading/annotate.h"

#include <leptonica/allheaders.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "files/replace_file.h"

namespace {

const cv::Scalar kRight(40, 160, 40);     // BGR
const cv::Scalar kWrong(30, 30, 220);
const cv::Scalar kFlagged(0, 140, 255);

void ring(cv::Mat& image, const SheetReading& r, const Bubble& b, const cv::Scalar& colour, double scale) {
    cv::Point2d c = imagePoint(r.pageToImage, b.centre);
    int radius = static_cast<int>(std::lround(b.radius * 1.5 * scale));
    int thickness = std::max(1, static_cast<int>(std::lround(scale)));
    cv::circle(image, cv::Point(static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y))), radius, colour,
               thickness, cv::LINE_AA);
}

}  // namespace

cv::Mat annotateSheet(const cv::Mat& grey, const SheetReading& r, const JudgedSheet& judged) {
    cv::Mat image;
    cv::cvtColor(grey, image, cv::COLOR_GRAY2BGR);
    cv::Point2d a = imagePoint(r.pageToImage, r.layout.marks[0]);
    cv::Point2d b = imagePoint(r.pageToImage, r.layout.marks[1]);
    double scale = cv::norm(b - a) / (r.layout.marks[1].x - r.layout.marks[0].x);
    for (size_t q = 0; q < r.layout.questions.size() && q < judged.answers.size(); ++q) {
        char given = judged.answers[q];
        char key = q < r.code.key.size() ? r.code.key[q] : '-';
        bool right = given == key && given >= 'A' && given <= 'E';
        for (int k = 0; k < 5; ++k) {
            char letter = static_cast<char>('A' + k);
            const Bubble& bubble = r.layout.questions[q][k];
            if (given == letter) ring(image, r, bubble, right ? kRight : kWrong, scale);
            else if (!right && key == letter) ring(image, r, bubble, kRight, scale * 0.6);
            if (q < judged.marks.size() && judged.marks[q][static_cast<size_t>(k)] == Mark::Faint)
                ring(image, r, bubble, kFlagged, scale * 1.3);
        }
    }
    for (int col = 0; col < 8; ++col)
        for (int d = 0; d < 10; ++d) {
            Mark mark = judged.digitMarks[static_cast<size_t>(col)][static_cast<size_t>(d)];
            if (mark != Mark::Empty)
                ring(image, r, r.layout.studentDigits[col][d], mark == Mark::Filled ? kRight : kFlagged, scale);
        }
    return image;
}

bool writePng(const std::string& path, const cv::Mat& bgr, std::string* problem) {
    PIX* pix = pixCreate(bgr.cols, bgr.rows, 32);
    if (!pix) {
        *problem = "out of memory";
        return false;
    }
    l_uint32* data = pixGetData(pix);
    int wpl = pixGetWpl(pix);
    for (int y = 0; y < bgr.rows; ++y) {
        const cv::Vec3b* row = bgr.ptr<cv::Vec3b>(y);
        l_uint32* line = data + static_cast<size_t>(y) * wpl;
        for (int x = 0; x < bgr.cols; ++x) {
            l_uint32 pixel = 0;
            composeRGBPixel(row[x][2], row[x][1], row[x][0], &pixel);
            line[x] = pixel;
        }
    }
    l_uint8* png = nullptr;
    size_t size = 0;
    bool encoded = pixWriteMem(&png, &size, pix, IFF_PNG) == 0;
    pixDestroy(&pix);
    if (!encoded) {
        *problem = "cannot be encoded";
        return false;
    }
    std::string why;
    bool ok = replaceFile(path, std::string_view(reinterpret_cast<const char*>(png), size), &why);
    lept_free(png);
    if (!ok) *problem = "cannot be written: " + why;
    return ok;
}
