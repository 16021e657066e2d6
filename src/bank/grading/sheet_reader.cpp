// Finding a sheet in a scan and measuring its bubbles.
//
// The four solid registration marks are looked for on a copy scaled down to
// about 120 dpi, where any scan from 150 to 600 dpi looks alike; they give
// the perspective transform from the page's points to the image, which
// undoes rotation, scale and a phone's slant in one step. Through it the QR
// code's square is cut out upright and read; then every bubble is sampled
// where the layout puts it.
#include "bank/grading/sheet_reader.h"

#include <algorithm>
#include <cmath>

#include <ZXing/ReadBarcode.h>
#include <opencv2/imgproc.hpp>

namespace {

constexpr double kFindingSide = 1400;   // pixels along the longer side when looking for marks

struct Square {
    cv::Point2d centre;
    double side = 0;
};

// Solid, nearly square blobs, inside holes too: a photo's dark background
// surrounds the whole sheet. A bubble filled by hand is round (it fills
// about 79% of its box), a QR finder pattern has a light ring inside, and
// neither passes.
std::vector<Square> solidSquares(const cv::Mat& bin, double minSide) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bin.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Square> found;
    for (const auto& c : contours) {
        double area = cv::contourArea(c);
        if (area < minSide * minSide) continue;
        cv::RotatedRect box = cv::minAreaRect(c);
        double a = box.size.width, b = box.size.height;
        if (std::min(a, b) < 0.75 * std::max(a, b) || area < 0.88 * a * b) continue;
        cv::Rect upright = cv::boundingRect(c) & cv::Rect(0, 0, bin.cols, bin.rows);
        cv::Mat mask = cv::Mat::zeros(upright.size(), CV_8UC1);
        cv::drawContours(mask, std::vector<std::vector<cv::Point>>{c}, 0, 255, cv::FILLED, cv::LINE_8, cv::noArray(),
                         0, -upright.tl());
        cv::Mat inside;
        cv::bitwise_and(bin(upright), mask, inside);
        if (cv::countNonZero(inside) < 0.92 * cv::countNonZero(mask)) continue;
        cv::Moments m = cv::moments(c);
        if (m.m00 <= 0) continue;
        found.push_back({{m.m10 / m.m00, m.m01 / m.m00}, std::sqrt(area)});
    }
    return found;
}

// The outermost square towards each corner, in the layout's order.
std::optional<std::array<Square, 4>> cornerSquares(const std::vector<Square>& squares) {
    if (squares.size() < 4) return std::nullopt;
    const double dir[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::array<Square, 4> corners;
    for (int k = 0; k < 4; ++k) {
        auto best = std::max_element(squares.begin(), squares.end(), [&](const Square& a, const Square& b) {
            return a.centre.x * dir[k][0] + a.centre.y * dir[k][1] < b.centre.x * dir[k][0] + b.centre.y * dir[k][1];
        });
        corners[k] = *best;
    }
    for (int k = 0; k < 4; ++k)
        for (int j = k + 1; j < 4; ++j)
            if (cv::norm(corners[k].centre - corners[j].centre) < 1e-6) return std::nullopt;
    return corners;
}

cv::Matx33d transformFor(const SheetLayout& layout, const std::array<cv::Point2d, 4>& image) {
    std::array<cv::Point2f, 4> from, to;
    for (int k = 0; k < 4; ++k) {
        from[k] = cv::Point2f(static_cast<float>(layout.marks[k].x), static_cast<float>(layout.marks[k].y));
        to[k] = cv::Point2f(static_cast<float>(image[k].x), static_cast<float>(image[k].y));
    }
    cv::Mat h = cv::getPerspectiveTransform(from.data(), to.data());
    return cv::Matx33d(h);
}

// Image pixels per page point near `p`.
double scaleAt(const cv::Matx33d& h, PagePoint p, double step) {
    cv::Point2d c = imagePoint(h, p);
    double dx = cv::norm(imagePoint(h, {p.x + step, p.y}) - c);
    double dy = cv::norm(imagePoint(h, {p.x, p.y + step}) - c);
    return (dx + dy) / (2 * step);
}

constexpr double kCodeOnSpot = 2;   // points

struct FoundCode {
    SheetCode code;
    double offset = 0;   // how far the code's corners lie from where the layout puts them, in points
};

// The QR code's square cut out upright and read. The cut keeps a little
// of the paper around the code, in case the transform is a point astray,
// and then a wide white border stands in for the quiet zone: on the sheet
// a registration mark stands close to the code's corner and would confuse
// the reader.
std::optional<FoundCode> readCodeThrough(const cv::Mat& grey, const SheetLayout& layout, const cv::Matx33d& h) {
    const double margin = 3;   // points
    double side = layout.qrSize + 2 * margin;
    double pixelsPerPoint = std::clamp(scaleAt(h, layout.qrTopLeft, layout.qrSize), 3.0, 6.0);
    int size = static_cast<int>(std::lround(side * pixelsPerPoint));
    // Crop pixels to page points, then on into the scan.
    cv::Matx33d cropToPage(1 / pixelsPerPoint, 0, layout.qrTopLeft.x - margin,  //
                           0, 1 / pixelsPerPoint, layout.qrTopLeft.y - margin,  //
                           0, 0, 1);
    cv::Mat crop;
    cv::warpPerspective(grey, crop, cv::Mat(h * cropToPage), cv::Size(size, size),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(255));
    int pad = static_cast<int>(std::lround(layout.qrSize * 0.12 * pixelsPerPoint));
    cv::copyMakeBorder(crop, crop, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(255));

    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    ZXing::ImageView view(crop.data, crop.cols, crop.rows, ZXing::ImageFormat::Lum, static_cast<int>(crop.step));
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    auto code = DecodeSheetCode(std::string(bytes.begin(), bytes.end()));
    if (!code) return std::nullopt;
    // The symbol's corners, back in page points, against the layout's.
    const PagePoint expected[4] = {layout.qrTopLeft,
                                   {layout.qrTopLeft.x + layout.qrSize, layout.qrTopLeft.y},
                                   {layout.qrTopLeft.x + layout.qrSize, layout.qrTopLeft.y + layout.qrSize},
                                   {layout.qrTopLeft.x, layout.qrTopLeft.y + layout.qrSize}};
    double offset = 0;
    for (int k = 0; k < 4; ++k) {
        auto p = result.position()[k];
        cv::Point2d page(layout.qrTopLeft.x - margin + (p.x - pad) / pixelsPerPoint,
                         layout.qrTopLeft.y - margin + (p.y - pad) / pixelsPerPoint);
        offset += cv::norm(page - cv::Point2d(expected[k].x, expected[k].y)) / 4;
    }
    return FoundCode{*code, offset};
}

// The mean darkness inside a circle: 0 the paper, 1 the marks' ink.
double discDarkness(const cv::Mat& grey, cv::Point2d centre, double radius, double white, double black) {
    double span = std::max(white - black, 1.0);
    int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius)));
    int x1 = std::min(grey.cols - 1, static_cast<int>(std::ceil(centre.x + radius)));
    int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius)));
    int y1 = std::min(grey.rows - 1, static_cast<int>(std::ceil(centre.y + radius)));
    double sum = 0;
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
        const uchar* row = grey.ptr<uchar>(y);
        double dy = y - centre.y;
        for (int x = x0; x <= x1; ++x) {
            double dx = x - centre.x;
            if (dx * dx + dy * dy > radius * radius) continue;
            sum += std::clamp((white - row[x]) / span, 0.0, 1.0);
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// Sampled well inside the printed ring, which would otherwise count as ink.
constexpr double kSampledRadius = 0.7;

// The paper's own brightness everywhere, on the scaled-down copy: print
// and pencil are narrower than the window, so its brightest pixel is the
// paper's. A phone photo lit from one side is darker at the other, and
// every bubble is measured against the paper around it.
cv::Mat paperLevels(const cv::Mat& small) {
    int window = static_cast<int>(std::max(small.cols, small.rows) * 0.03) | 1;
    cv::Mat levels;
    cv::dilate(small, levels, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(window, window)));
    cv::blur(levels, levels, cv::Size(window, window));
    return levels;
}

struct Lighting {
    cv::Mat paper;        // paperLevels of the scaled-down copy
    double shrink = 1;    // its scale
    double black = 0;     // the marks' ink
    double paperAt(cv::Point2d p) const {
        int x = std::clamp(static_cast<int>(p.x * shrink), 0, paper.cols - 1);
        int y = std::clamp(static_cast<int>(p.y * shrink), 0, paper.rows - 1);
        return paper.at<uchar>(y, x);
    }
};

double bubbleDarkness(const cv::Mat& grey, const cv::Matx33d& h, const Bubble& b, const Lighting& light) {
    double radius = kSampledRadius * b.radius * scaleAt(h, b.centre, b.radius);
    cv::Point2d centre = imagePoint(h, b.centre);
    return discDarkness(grey, centre, radius, light.paperAt(centre), light.black);
}

}  // namespace

cv::Point2d imagePoint(const cv::Matx33d& h, PagePoint p) {
    cv::Vec3d v = h * cv::Vec3d(p.x, p.y, 1);
    return {v[0] / v[2], v[1] / v[2]};
}

SheetOutcome readSheet(const cv::Mat& grey) {
    if (grey.empty()) return {std::nullopt, "no image"};
    double shrink = std::min(1.0, kFindingSide / std::max(grey.cols, grey.rows));
    cv::Mat small;
    if (shrink < 1) cv::resize(grey, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    else small = grey;
    cv::Mat bin;
    cv::threshold(small, bin, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);

    auto corners = cornerSquares(solidSquares(bin, kFindingSide * 0.004));
    if (!corners) return {std::nullopt, "no registration marks"};
    std::array<cv::Point2d, 4> found;
    for (int k = 0; k < 4; ++k)
        found[k] = (corners->at(k).centre + cv::Point2d(0.5, 0.5)) * (1 / shrink) - cv::Point2d(0.5, 0.5);

    // Either paper, and the sheet either way up or turned a quarter: the
    // QR code is looked for only where each of these puts it.
    std::optional<FoundCode> best;
    SheetLayout layout;
    std::array<cv::Point2d, 4> marks;
    for (int turn : {0, 2, 1, 3}) {
        for (Paper paper : {Paper::A4, Paper::Letter}) {
            SheetLayout tried = LayoutAnswerSheet(paper, 1);
            std::array<cv::Point2d, 4> turned;
            for (int k = 0; k < 4; ++k) turned[k] = found[(k + turn) % 4];
            auto code = readCodeThrough(grey, tried, transformFor(tried, turned));
            if (code && (!best || code->offset < best->offset)) best = code, layout = tried, marks = turned;
            // The wrong paper's transform may still catch the code, but
            // puts its corners several points astray.
            if (best && best->offset < kCodeOnSpot) break;
        }
        if (best) break;
    }
    std::optional<SheetCode> code;
    if (best) code = best->code;
    cv::Matx33d h;
    if (!code) return {std::nullopt, "no readable code"};
    if (code->key.empty()) return {std::nullopt, "a code with no questions"};
    layout = LayoutAnswerSheet(layout.paper, static_cast<int>(code->key.size()), code->choices);
    h = transformFor(layout, marks);

    // Marks the size the layout gives them, or these were not the marks.
    double scale = scaleAt(h, layout.marks[0], layout.markSize);
    for (const Square& s : *corners) {
        double ratio = s.side / shrink / (layout.markSize * scale);
        if (ratio < 0.6 || ratio > 1.6) return {std::nullopt, "no registration marks"};
    }
    Lighting light{paperLevels(small), shrink, 0};
    for (const cv::Point2d& m : marks)
        light.black += discDarkness(grey, m, layout.markSize * scale * 0.3, 255, 0) / 4;
    light.black = 255 * (1 - light.black);

    SheetReading reading{*code, layout, h, {}};
    reading.darkness.questions.resize(layout.questions.size());
    // Where a question has no bubble, nothing is read: pencil there is no answer.
    for (size_t q = 0; q < layout.questions.size(); ++q)
        for (int c = 0; c < 5; ++c)
            reading.darkness.questions[q][c] =
                c < layout.choices[q] ? bubbleDarkness(grey, h, layout.questions[q][c], light) : kNoBubble;
    for (int col = 0; col < 8; ++col)
        for (int d = 0; d < 10; ++d)
            reading.darkness.studentDigits[col][d] = bubbleDarkness(grey, h, layout.studentDigits[col][d], light);
    return {std::move(reading), ""};
}
