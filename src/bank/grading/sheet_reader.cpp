// Finding a sheet in a scan and measuring its bubbles.
//
// The page's lighting is estimated first (the paper's brightness
// everywhere, with the print taken out) and divided out, so that a shadow,
// a lamp to one side or a grey scan look like white paper. The solid
// registration marks are looked for on a copy scaled down to about 120
// dpi, where any scan from 150 to 600 dpi looks alike; three of them, at
// any turn of the page, give a first transform from the page's points to
// the image, and through it the QR code's square is cut out upright and
// read. The code's corners and the printed rings of the bubbles, each
// looked for near where the first transform puts it, then give the final
// transform and tell how well the print lines up with the layout.
#include "bank/grading/sheet_reader.h"

#include <algorithm>
#include <cmath>

#include <ZXing/ReadBarcode.h>
#include <opencv2/imgproc.hpp>

#include "bank/grading/page_fit.h"

namespace {

constexpr double kFindingSide = 1400;   // pixels along the longer side when looking for marks
// The window of the lighting estimate, as a share of the longer side: wider
// than a mark and a QR finder pattern, so that print never counts as
// paper, and narrow enough to follow a shadow's edge.
constexpr double kLightWindow = 0.035;

// The paper's brightness everywhere, on the scaled-down copy. A closing
// (the brightest pixel near each, then the darkest of those) takes out
// everything darker and narrower than its window while a shadow's edge, a
// wide step, stays where it is.
cv::Mat paperLevels(const cv::Mat& small) {
    int window = static_cast<int>(std::max(small.cols, small.rows) * kLightWindow) | 1;
    cv::Mat levels;
    cv::morphologyEx(small, levels, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(window, window)));
    cv::blur(levels, levels, cv::Size(5, 5));
    cv::max(levels, 8, levels);   // a black border is no paper, but never divides by nothing
    return levels;
}

// What the lighting was, and how dark the marks' ink is against the paper.
struct Lighting {
    cv::Mat paper;            // paperLevels of the scaled-down copy
    double shrink = 1;        // its scale
    double inkShare = 0.1;    // the marks' brightness over the paper's
    double paperAt(cv::Point2d p) const {
        double x = std::clamp(p.x * shrink - 0.5, 0.0, paper.cols - 1.001);
        double y = std::clamp(p.y * shrink - 0.5, 0.0, paper.rows - 1.001);
        int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        double fx = x - x0, fy = y - y0;
        const uchar* r0 = paper.ptr<uchar>(y0);
        const uchar* r1 = paper.ptr<uchar>(std::min(y0 + 1, paper.rows - 1));
        int x1 = std::min(x0 + 1, paper.cols - 1);
        return (r0[x0] * (1 - fx) + r0[x1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x1] * fx) * fy;
    }
};

double sample(const cv::Mat& grey, cv::Point2d p) {
    if (p.x < 0 || p.y < 0 || p.x > grey.cols - 1 || p.y > grey.rows - 1) return 255;
    int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
    int x1 = std::min(x0 + 1, grey.cols - 1), y1 = std::min(y0 + 1, grey.rows - 1);
    double fx = p.x - x0, fy = p.y - y0;
    const uchar* r0 = grey.ptr<uchar>(y0);
    const uchar* r1 = grey.ptr<uchar>(y1);
    return (r0[x0] * (1 - fx) + r0[x1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x1] * fx) * fy;
}

// How dark the image is at a point: 0 the paper there, 1 the marks' ink.
double darknessAt(const cv::Mat& grey, const Lighting& light, cv::Point2d p) {
    double share = sample(grey, p) / light.paperAt(p);
    return std::clamp((1 - share) / (1 - light.inkShare), 0.0, 1.0);
}

// Solid, nearly square blobs, inside holes too: a photo's dark background
// surrounds the whole sheet. A bubble filled by hand is round (it fills
// about 79% of its box), a QR finder pattern has a light ring inside, and
// neither passes; dust is far smaller.
std::vector<MarkCandidate> solidSquares(const cv::Mat& bin, double minSide) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bin.clone(), contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<MarkCandidate> found;
    for (const auto& c : contours) {
        double area = cv::contourArea(c);
        if (area < minSide * minSide) continue;
        cv::RotatedRect box = cv::minAreaRect(c);
        double a = box.size.width, b = box.size.height;
        if (std::min(a, b) < 0.75 * std::max(a, b) || area < 0.85 * a * b) continue;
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

std::vector<MarkShape> markShapes() {
    std::vector<MarkShape> shapes;
    for (Paper paper : {Paper::A4, Paper::Letter}) {
        SheetLayout s = LayoutAnswerSheet(paper, 1);
        double across = s.marks[1].x - s.marks[0].x, down = s.marks[3].y - s.marks[0].y;
        shapes.push_back({std::max(across, down) / std::min(across, down), std::min(across, down) / s.markSize});
    }
    return shapes;
}

cv::Matx33d transformFor(const SheetLayout& layout, const std::array<cv::Point2d, 4>& image) {
    std::array<cv::Point2f, 4> from, to;
    for (int k = 0; k < 4; ++k) {
        from[k] = cv::Point2f(static_cast<float>(layout.marks[k].x), static_cast<float>(layout.marks[k].y));
        to[k] = cv::Point2f(static_cast<float>(image[k].x), static_cast<float>(image[k].y));
    }
    return cv::Matx33d(cv::getPerspectiveTransform(from.data(), to.data()));
}

cv::Point2d at(PagePoint p) { return {p.x, p.y}; }

// Image pixels per page point near `p`.
double scaleAt(const cv::Matx33d& h, PagePoint p, double step) {
    cv::Point2d c = imagePoint(h, p);
    double dx = cv::norm(imagePoint(h, {p.x + step, p.y}) - c);
    double dy = cv::norm(imagePoint(h, {p.x, p.y + step}) - c);
    return (dx + dy) / (2 * step);
}

// How dark the square of the QR code is where a transform puts it: the
// code's square is the darkest of the four corners' squares, which puts
// the likeliest turn of the page first.
double codeSquareDarkness(const cv::Mat& normalSmall, double shrink, const SheetLayout& layout, const cv::Matx33d& h) {
    double sum = 0;
    const int n = 12;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            PagePoint p{layout.qrTopLeft.x + layout.qrSize * (i + 0.5) / n, layout.qrTopLeft.y + layout.qrSize * (j + 0.5) / n};
            sum += 255 - sample(normalSmall, imagePoint(h, p) * shrink);
        }
    return sum / (n * n);
}

constexpr double kCodeOnSpot = 2;   // points

struct FoundCode {
    SheetCode code;
    double offset = 0;                    // how far the code's corners lie from where the layout puts them, in points
    std::array<cv::Point2d, 4> corners;   // the code's corners in the image
};

enum class CodeRead { Read, None, Foreign };

// The QR code's square cut out upright and read. The cut keeps a little
// of the paper around the code, in case the transform is a few points
// astray, and then a wide white border stands in for the quiet zone: on the
// sheet a registration mark stands close to the code's corner and would
// confuse the reader. When the reader's own thresholds fail on the cut,
// it gets the cut with the lighting divided out and made black and white
// at a few levels.
CodeRead readCodeThrough(const cv::Mat& grey, const Lighting& light, const SheetLayout& layout, const cv::Matx33d& h,
                         FoundCode* found) {
    const double margin = 6;   // points
    double side = layout.qrSize + 2 * margin;
    double pixelsPerPoint = std::clamp(scaleAt(h, layout.qrTopLeft, layout.qrSize), 3.0, 6.0);
    int size = static_cast<int>(std::lround(side * pixelsPerPoint));
    // Crop pixels to page points, then on into the scan.
    cv::Matx33d cropToPage(1 / pixelsPerPoint, 0, layout.qrTopLeft.x - margin,  //
                           0, 1 / pixelsPerPoint, layout.qrTopLeft.y - margin,  //
                           0, 0, 1);
    cv::Matx33d toSmall(light.shrink, 0, 0.5 * light.shrink - 0.5, 0, light.shrink, 0.5 * light.shrink - 0.5, 0, 0, 1);
    cv::Mat crop, paper;
    cv::warpPerspective(grey, crop, cv::Mat(h * cropToPage), cv::Size(size, size),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(255));
    cv::warpPerspective(light.paper, paper, cv::Mat(toSmall * h * cropToPage), cv::Size(size, size),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    int pad = static_cast<int>(std::lround(layout.qrSize * 0.12 * pixelsPerPoint));
    cv::Mat normal;
    cv::divide(crop, paper, normal, 255);

    std::vector<std::pair<cv::Mat, ZXing::Binarizer>> tries = {{crop, ZXing::Binarizer::LocalAverage},
                                                                {normal, ZXing::Binarizer::LocalAverage}};
    cv::Mat otsu;
    cv::threshold(normal, otsu, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    tries.push_back({otsu, ZXing::Binarizer::FixedThreshold});
    for (double level : {0.55, 0.75, 0.4}) {
        cv::Mat fixed;
        cv::threshold(normal, fixed, 255 * level, 255, cv::THRESH_BINARY);
        tries.push_back({fixed, ZXing::Binarizer::FixedThreshold});
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    bool anyText = false;
    for (auto& [image, binarizer] : tries) {
        cv::Mat padded;
        cv::copyMakeBorder(image, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(255));
        hints.setBinarizer(binarizer);
        ZXing::ImageView view(padded.data, padded.cols, padded.rows, ZXing::ImageFormat::Lum,
                              static_cast<int>(padded.step));
        ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) continue;
        anyText = true;
        const ZXing::ByteArray& bytes = result.bytes();
        auto code = DecodeSheetCode(std::string(bytes.begin(), bytes.end()));
        if (!code) continue;
        // The symbol's corners, back in page points, against the layout's.
        const PagePoint expected[4] = {layout.qrTopLeft,
                                       {layout.qrTopLeft.x + layout.qrSize, layout.qrTopLeft.y},
                                       {layout.qrTopLeft.x + layout.qrSize, layout.qrTopLeft.y + layout.qrSize},
                                       {layout.qrTopLeft.x, layout.qrTopLeft.y + layout.qrSize}};
        found->code = *code;
        found->offset = 0;
        for (int k = 0; k < 4; ++k) {
            auto p = result.position()[k];
            cv::Point2d page(layout.qrTopLeft.x - margin + (p.x - pad) / pixelsPerPoint,
                             layout.qrTopLeft.y - margin + (p.y - pad) / pixelsPerPoint);
            found->offset += cv::norm(page - at(expected[k])) / 4;
            found->corners[static_cast<size_t>(k)] = applyTransform(h, page);
        }
        return CodeRead::Read;
    }
    return anyText ? CodeRead::Foreign : CodeRead::None;
}

// Sampled well inside the printed ring, which would otherwise count as ink,
// and outside it, clear of the neighbours' rings 12 points away.
constexpr double kInside = 0.7;
constexpr double kAroundFrom = 1.25, kAroundTo = 1.6;

// The printed ring of a bubble looked for near where `h` puts it: the
// offset, in points, at which a circle of the ring's size is darkest
// against circles just inside and outside it. Nothing when the ring does
// not stand out (a filled or circled bubble, a smudge).
std::optional<cv::Point2d> ringOffset(const cv::Mat& grey, const Lighting& light, const cv::Matx33d& h, const Bubble& b) {
    constexpr int kPoints = 16;
    constexpr double kReach = 2, kStep = 0.5;
    cv::Point2d centre = at(b.centre);
    // The transform is nearly affine over a bubble: its local linear part.
    cv::Point2d c = applyTransform(h, centre);
    cv::Point2d ex = applyTransform(h, centre + cv::Point2d(1, 0)) - c, ey = applyTransform(h, centre + cv::Point2d(0, 1)) - c;
    double paper = light.paperAt(c);
    std::array<cv::Point2d, kPoints> unit;
    for (int k = 0; k < kPoints; ++k) unit[k] = {std::cos(2 * CV_PI * k / kPoints), std::sin(2 * CV_PI * k / kPoints)};
    auto circle = [&](cv::Point2d page, double radius) {
        double sum = 0;
        for (const cv::Point2d& u : unit) {
            cv::Point2d q = page + u * radius;
            sum += sample(grey, c + ex * q.x + ey * q.y);
        }
        return 1 - sum / kPoints / paper;
    };
    double best = -1;
    cv::Point2d bestAt;
    auto tryAt = [&](cv::Point2d o) {
        double contrast = circle(o, b.radius) - (circle(o, 0.75 * b.radius) + circle(o, 1.2 * b.radius)) / 2;
        if (contrast > best) best = contrast, bestAt = o;
    };
    // Whole points first, then half points around the best of those.
    for (double dy = -kReach; dy <= kReach + 1e-9; dy += 2 * kStep)
        for (double dx = -kReach; dx <= kReach + 1e-9; dx += 2 * kStep) tryAt({dx, dy});
    cv::Point2d coarse = bestAt;
    for (double dy = -kStep; dy <= kStep + 1e-9; dy += kStep)
        for (double dx = -kStep; dx <= kStep + 1e-9; dx += kStep)
            if (dx != 0 || dy != 0) tryAt(coarse + cv::Point2d(dx, dy));
    double needed = 0.25 * (1 - light.inkShare);
    if (best < needed) return std::nullopt;
    return bestAt;
}

BubbleInk measureBubble(const cv::Mat& grey, const Lighting& light, const cv::Matx33d& h, const Bubble& b) {
    BubbleInk ink;
    cv::Point2d centre = at(b.centre);
    cv::Point2d c = applyTransform(h, centre);
    cv::Point2d ex = applyTransform(h, centre + cv::Point2d(1, 0)) - c, ey = applyTransform(h, centre + cv::Point2d(0, 1)) - c;
    // Every pixel whose centre lies inside the sampled circle: the
    // transform is nearly affine over a bubble, so its local inverse says
    // where in the bubble a pixel lies. The paper's level across the
    // bubble is a plane through three points, as a shadow's edge is
    // straight at this scale.
    double det = ex.x * ey.y - ex.y * ey.x;
    if (std::abs(det) < 1e-9) return ink;
    double radius = kInside * b.radius;
    double reach = radius * std::max(cv::norm(ex), cv::norm(ey)) + 1;
    int x0 = std::max(0, static_cast<int>(std::floor(c.x - reach))), x1 = std::min(grey.cols - 1, static_cast<int>(std::ceil(c.x + reach)));
    int y0 = std::max(0, static_cast<int>(std::floor(c.y - reach))), y1 = std::min(grey.rows - 1, static_cast<int>(std::ceil(c.y + reach)));
    double p0 = light.paperAt(c);
    double px = (light.paperAt(c + ex * radius) - p0) / radius, py = (light.paperAt(c + ey * radius) - p0) / radius;
    double span = 1 - light.inkShare;
    int count = 0;
    std::array<int, 3> covered{};
    for (int y = y0; y <= y1; ++y) {
        const uchar* row = grey.ptr<uchar>(y);
        for (int x = x0; x <= x1; ++x) {
            double dx = x - c.x, dy = y - c.y;
            double u = (ey.y * dx - ey.x * dy) / det, v = (-ex.y * dx + ex.x * dy) / det;   // page points from the centre
            if (u * u + v * v > radius * radius) continue;
            double paper = std::max(p0 + px * u + py * v, 8.0);
            double d = std::clamp((1 - row[x] / paper) / span, 0.0, 1.0);
            ink.fill += d;
            ++count;
            for (size_t l = 0; l < kCoverLevels.size(); ++l)
                if (d >= kCoverLevels[l]) ++covered[l];
        }
    }
    if (count) {
        ink.fill /= count;
        for (size_t l = 0; l < kCoverLevels.size(); ++l) ink.cover[l] = static_cast<double>(covered[l]) / count;
    }
    // Around: each eighth sampled on three circles, four angles in each.
    for (int s = 0; s < 8; ++s) {
        double sum = 0;
        int n = 0;
        for (int a = 0; a < 4; ++a) {
            double angle = 2 * CV_PI * (s + (a + 0.5) / 4) / 8;
            for (double f : {kAroundFrom, (kAroundFrom + kAroundTo) / 2, kAroundTo}) {
                double r = f * b.radius;
                sum += darknessAt(grey, light, c + ex * (r * std::cos(angle)) + ey * (r * std::sin(angle)));
                ++n;
            }
        }
        ink.around[static_cast<size_t>(s)] = sum / n;
    }
    return ink;
}

// Every bubble's ring where the first fit puts it, for the final fit: a
// few rows of each column and the corners of the number's grid.
std::vector<const Bubble*> ringsToMeasure(const SheetLayout& layout) {
    std::vector<const Bubble*> rings;
    size_t n = layout.questions.size();
    for (size_t q = 0; q < n; ++q)
        if (q % 6 == 0 || q + 1 == n || (q + 1 < n && layout.questions[q + 1][0].centre.x != layout.questions[q][0].centre.x))
            for (int c = 0; c < layout.choices[q]; ++c) rings.push_back(&layout.questions[q][static_cast<size_t>(c)]);
    for (int c : {0, 3, 4, 7})
        for (int d : {0, 5, 9}) rings.push_back(&layout.studentDigits[c][d]);
    return rings;
}

}  // namespace

cv::Point2d imagePoint(const cv::Matx33d& h, PagePoint p) { return applyTransform(h, at(p)); }

SheetOutcome readSheet(const cv::Mat& grey) {
    if (grey.empty()) return {std::nullopt, "no image"};
    double shrink = std::min(1.0, kFindingSide / std::max(grey.cols, grey.rows));
    cv::Mat small;
    if (shrink < 1) cv::resize(grey, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    else small = grey;
    Lighting light;
    light.paper = paperLevels(small);
    light.shrink = shrink;
    cv::Mat normalSmall, bin;
    cv::divide(small, light.paper, normalSmall, 255);
    cv::threshold(normalSmall, bin, 128, 255, cv::THRESH_BINARY_INV);

    std::vector<MarkCandidate> candidates = solidSquares(bin, std::max(small.cols, small.rows) * 0.004);
    auto corners = findMarkCorners(candidates, markShapes());
    if (!corners) return {std::nullopt, "no registration marks"};
    std::array<cv::Point2d, 4> found;
    for (int k = 0; k < 4; ++k) found[k] = (corners->at[k] + cv::Point2d(0.5, 0.5)) * (1 / shrink) - cv::Point2d(0.5, 0.5);

    // Either paper, and the page at any of four turns: the QR code is
    // looked for where each puts it, the likeliest first.
    struct Guess {
        Paper paper;
        int turn;
        double darkness;
    };
    std::vector<Guess> guesses;
    for (Paper paper : {Paper::A4, Paper::Letter})
        for (int turn = 0; turn < 4; ++turn) {
            SheetLayout tried = LayoutAnswerSheet(paper, 1);
            std::array<cv::Point2d, 4> turned;
            for (int k = 0; k < 4; ++k) turned[k] = found[(k + turn) % 4];
            guesses.push_back({paper, turn, codeSquareDarkness(normalSmall, shrink, tried, transformFor(tried, turned))});
        }
    std::stable_sort(guesses.begin(), guesses.end(), [](const Guess& a, const Guess& b) { return a.darkness > b.darkness; });
    std::optional<FoundCode> best;
    SheetLayout layout;
    int bestTurn = 0;
    bool foreign = false;
    for (const Guess& g : guesses) {
        SheetLayout tried = LayoutAnswerSheet(g.paper, 1);
        std::array<cv::Point2d, 4> turned;
        for (int k = 0; k < 4; ++k) turned[k] = found[(k + g.turn) % 4];
        FoundCode code;
        CodeRead read = readCodeThrough(grey, light, tried, transformFor(tried, turned), &code);
        foreign = foreign || read == CodeRead::Foreign;
        if (read == CodeRead::Read && (!best || code.offset < best->offset)) best = code, layout = tried, bestTurn = g.turn;
        // The wrong paper's transform may still catch the code, but puts
        // its corners several points astray.
        if (best && best->offset < kCodeOnSpot) break;
    }
    if (!best) return {std::nullopt, foreign ? "a code that is no answer sheet's" : "no readable code"};
    const SheetCode& code = best->code;
    layout = LayoutAnswerSheet(layout.paper, static_cast<int>(code.key.size()), code.choices);

    // The first fit: the marks found and the code's corners.
    std::vector<FitPoint> points;
    for (int k = 0; k < 4; ++k) {
        int source = (k + bestTurn) % 4;
        if (source != corners->predicted) points.push_back({at(layout.marks[k]), found[source]});
    }
    const PagePoint qr = layout.qrTopLeft;
    const PagePoint qrCorners[4] = {qr, {qr.x + layout.qrSize, qr.y}, {qr.x + layout.qrSize, qr.y + layout.qrSize},
                                    {qr.x, qr.y + layout.qrSize}};
    for (int k = 0; k < 4; ++k) points.push_back({at(qrCorners[k]), best->corners[static_cast<size_t>(k)]});
    auto first = fitPage(points, false);
    if (!first) return {std::nullopt, "no registration marks"};
    cv::Matx33d h = first->pageToImage;

    // Marks the size the layout gives them, or these were not the marks.
    double scale = scaleAt(h, layout.marks[0], layout.markSize);
    double ratio = corners->side / shrink / (layout.markSize * scale);
    if (ratio < 0.6 || ratio > 1.6) return {std::nullopt, "no registration marks"};
    light.inkShare = 0;
    int inked = 0;
    for (int k = 0; k < 4; ++k) {
        if (k == corners->predicted) continue;
        double s = 0;
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j) {
                cv::Point2d p = found[k] + cv::Point2d(i, j) * (layout.markSize * scale * 0.12);
                s += sample(grey, p) / light.paperAt(p);
            }
        light.inkShare += s / 25;
        ++inked;
    }
    light.inkShare = std::clamp(light.inkShare / inked, 0.0, 0.6);

    // The final fit, on the rings as well: a slanted photo, a mark cut or a
    // lens's bulge leave their traces there.
    SheetReading reading{code, layout, h, {}};
    std::vector<FitPoint> withRings = points;
    int measured = 0;
    for (const Bubble* b : ringsToMeasure(layout))
        if (auto offset = ringOffset(grey, light, h, *b)) {
            cv::Point2d page = at(b->centre);
            withRings.push_back({page, applyTransform(h, page + *offset)});
            ++measured;
        }
    if (measured >= 12) {
        if (auto fit = fitPage(withRings, true)) {
            reading.pageToImage = h = fit->pageToImage;
            reading.darkness.fitWorst = fit->worst;
            int dropped = static_cast<int>(withRings.size()) - fit->kept;
            reading.darkness.fitAgreeing = 1 - static_cast<double>(dropped) / measured;
        }
    }

    reading.darkness.questions.resize(layout.questions.size());
    for (size_t q = 0; q < layout.questions.size(); ++q)
        for (size_t c = 0; c < 5; ++c) {
            // Where a question has no bubble, nothing is read: pencil there is no answer.
            BubbleInk none;
            none.fill = kNoBubble;
            reading.darkness.questions[q][c] = static_cast<int>(c) < layout.choices[q]
                                                   ? measureBubble(grey, light, h, layout.questions[q][c])
                                                   : none;
        }
    for (size_t col = 0; col < 8; ++col)
        for (size_t d = 0; d < 10; ++d)
            reading.darkness.studentDigits[col][d] = measureBubble(grey, light, h, layout.studentDigits[col][d]);
    return {std::move(reading), ""};
}
