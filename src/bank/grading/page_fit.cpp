// Choosing the registration marks and fitting the page to the scan.
//
// Marks are chosen as the three that best make a right-angled corner of
// the sheet's proportions with marks of one size, whatever the turn of the
// page: a dust speck or a QR finder pattern is the wrong size or in the
// wrong place for that. The fourth is taken where the other three put it
// when a mark of the same size stands there.
#include "bank/grading/page_fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAngleSlack = 14;        // degrees off square a slanted photo still gives
constexpr double kAspectSlack = 0.2;
constexpr double kSideSlack = 0.3;        // share of the expected short side
constexpr double kSizeRatio = 1.45;       // largest mark side over the smallest
constexpr size_t kMostCandidates = 48;

double angleBetween(cv::Point2d u, cv::Point2d v) {
    double c = u.dot(v) / (cv::norm(u) * cv::norm(v));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180 / CV_PI;
}

// How badly the corner j with arms to a and b misses each of the shapes;
// infinity when it is no corner of a sheet at all.
double cornerError(const MarkCandidate& a, const MarkCandidate& j, const MarkCandidate& b,
                   const std::vector<MarkShape>& shapes) {
    double lo = std::min({a.side, j.side, b.side}), hi = std::max({a.side, j.side, b.side});
    if (hi > kSizeRatio * lo) return INFINITY;
    cv::Point2d u = a.centre - j.centre, v = b.centre - j.centre;
    double nu = cv::norm(u), nv = cv::norm(v);
    if (nu < 1e-9 || nv < 1e-9) return INFINITY;
    double angle = std::abs(angleBetween(u, v) - 90);
    if (angle > kAngleSlack) return INFINITY;
    double side = (a.side + j.side + b.side) / 3;
    double aspect = std::max(nu, nv) / std::min(nu, nv);
    double best = INFINITY;
    for (const MarkShape& s : shapes) {
        double aspectOff = std::abs(aspect - s.aspect) / kAspectSlack;
        double shortOff = std::abs(std::min(nu, nv) / side - s.shortOverSide) / (kSideSlack * s.shortOverSide);
        if (aspectOff > 1 || shortOff > 1) continue;
        best = std::min(best, angle / kAngleSlack + aspectOff + shortOff);
    }
    return best;
}

// Clockwise as the image shows it (y downwards): the turn from one side
// to the next is positive.
bool clockwise(cv::Point2d p0, cv::Point2d p1, cv::Point2d p2) {
    cv::Point2d a = p1 - p0, b = p2 - p1;
    return a.x * b.y - a.y * b.x > 0;
}

}  // namespace

std::optional<MarkCorners> findMarkCorners(const std::vector<MarkCandidate>& all, const std::vector<MarkShape>& shapes) {
    std::vector<MarkCandidate> c = all;
    std::sort(c.begin(), c.end(), [](const MarkCandidate& x, const MarkCandidate& y) { return x.side > y.side; });
    if (c.size() > kMostCandidates) c.resize(kMostCandidates);
    struct Best {
        double error = INFINITY;
        size_t a = 0, j = 0, b = 0;
        int fourth = -1;
    } best;
    for (size_t j = 0; j < c.size(); ++j)
        for (size_t a = 0; a < c.size(); ++a)
            for (size_t b = a + 1; b < c.size(); ++b) {
                if (a == j || b == j) continue;
                double error = cornerError(c[a], c[j], c[b], shapes);
                if (!std::isfinite(error)) continue;
                // The fourth mark, where a parallelogram puts it: a photo's
                // slant moves it, so it may stand a little off.
                cv::Point2d expected = c[a].centre + c[b].centre - c[j].centre;
                double reach = 0.25 * std::min(cv::norm(c[a].centre - c[j].centre), cv::norm(c[b].centre - c[j].centre));
                int fourth = -1;
                double nearest = reach;
                double side = (c[a].side + c[j].side + c[b].side) / 3;
                for (size_t k = 0; k < c.size(); ++k) {
                    if (k == a || k == b || k == j) continue;
                    double d = cv::norm(c[k].centre - expected);
                    if (d < nearest && c[k].side < kSizeRatio * side && c[k].side * kSizeRatio > side)
                        nearest = d, fourth = static_cast<int>(k);
                }
                // Four marks outweigh three that fit a little better.
                if (fourth < 0) error += 1.5;
                if (error < best.error) best = {error, a, j, b, fourth};
            }
    if (!std::isfinite(best.error)) return std::nullopt;
    MarkCorners found;
    const MarkCandidate &a = c[best.a], &j = c[best.j], &b = c[best.b];
    cv::Point2d opposite = best.fourth >= 0 ? c[static_cast<size_t>(best.fourth)].centre : a.centre + b.centre - j.centre;
    bool order = clockwise(j.centre, a.centre, opposite);
    found.at = {j.centre, order ? a.centre : b.centre, opposite, order ? b.centre : a.centre};
    found.predicted = best.fourth >= 0 ? -1 : 2;
    found.side = best.fourth >= 0 ? (a.side + b.side + j.side + c[static_cast<size_t>(best.fourth)].side) / 4
                                  : (a.side + b.side + j.side) / 3;
    return found;
}

cv::Point2d applyTransform(const cv::Matx33d& h, cv::Point2d p) {
    cv::Vec3d v = h * cv::Vec3d(p.x, p.y, 1);
    return {v[0] / v[2], v[1] / v[2]};
}

namespace {

// Least squares over the eight unknowns of a perspective transform, the
// points scaled near 1 first so that the equations are well conditioned.
std::optional<cv::Matx33d> leastSquares(const std::vector<FitPoint>& points) {
    if (points.size() < 4) return std::nullopt;
    cv::Point2d pc(0, 0), ic(0, 0);
    for (const FitPoint& p : points) pc += p.page, ic += p.image;
    pc *= 1.0 / points.size(), ic *= 1.0 / points.size();
    double ps = 0, is = 0;
    for (const FitPoint& p : points) ps += cv::norm(p.page - pc), is += cv::norm(p.image - ic);
    ps = ps > 0 ? points.size() / ps : 1;
    is = is > 0 ? points.size() / is : 1;
    cv::Mat a(static_cast<int>(2 * points.size()), 8, CV_64F, cv::Scalar(0)), rhs(a.rows, 1, CV_64F);
    for (size_t k = 0; k < points.size(); ++k) {
        double x = (points[k].page.x - pc.x) * ps, y = (points[k].page.y - pc.y) * ps;
        double u = (points[k].image.x - ic.x) * is, v = (points[k].image.y - ic.y) * is;
        double* r0 = a.ptr<double>(static_cast<int>(2 * k));
        double* r1 = a.ptr<double>(static_cast<int>(2 * k + 1));
        r0[0] = x, r0[1] = y, r0[2] = 1, r0[6] = -x * u, r0[7] = -y * u;
        r1[3] = x, r1[4] = y, r1[5] = 1, r1[6] = -x * v, r1[7] = -y * v;
        rhs.at<double>(static_cast<int>(2 * k)) = u;
        rhs.at<double>(static_cast<int>(2 * k + 1)) = v;
    }
    cv::Mat h;
    if (!cv::solve(a, rhs, h, cv::DECOMP_SVD)) return std::nullopt;
    cv::Matx33d n(h.at<double>(0), h.at<double>(1), h.at<double>(2), h.at<double>(3), h.at<double>(4),
                  h.at<double>(5), h.at<double>(6), h.at<double>(7), 1);
    cv::Matx33d toUnit(ps, 0, -pc.x * ps, 0, ps, -pc.y * ps, 0, 0, 1);
    cv::Matx33d fromUnit(1 / is, 0, ic.x, 0, 1 / is, ic.y, 0, 0, 1);
    cv::Matx33d h3 = fromUnit * n * toUnit;
    if (std::abs(h3(2, 2)) < 1e-12 || !std::isfinite(cv::norm(h3))) return std::nullopt;
    h3 *= 1 / h3(2, 2);
    // Points all on one line leave the transform undetermined.
    double area = std::abs(cv::determinant(cv::Matx22d(h3(0, 0), h3(0, 1), h3(1, 0), h3(1, 1))));
    if (area < 1e-9) return std::nullopt;
    return h3;
}

// Distances in page units: image pixels over the transform's local scale.
std::vector<double> distances(const cv::Matx33d& h, const std::vector<FitPoint>& points) {
    std::vector<double> d;
    for (const FitPoint& p : points) {
        cv::Point2d at = applyTransform(h, p.page);
        double scale = cv::norm(applyTransform(h, p.page + cv::Point2d(1, 0)) - at);
        d.push_back(cv::norm(at - p.image) / std::max(scale, 1e-9));
    }
    return d;
}

}  // namespace

std::optional<PageFit> fitPage(const std::vector<FitPoint>& points, bool dropStrays) {
    auto h = leastSquares(points);
    if (!h) return std::nullopt;
    std::vector<FitPoint> kept = points;
    if (dropStrays && points.size() >= 8) {
        // Strays are the points much further off than the typical one.
        std::vector<double> d = distances(*h, points), sorted = d;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        double limit = std::max(3 * sorted[sorted.size() / 2], 0.75);
        kept.clear();
        for (size_t k = 0; k < points.size(); ++k)
            if (d[k] <= limit) kept.push_back(points[k]);
        auto again = leastSquares(kept);
        if (!again) return std::nullopt;
        h = again;
    }
    std::vector<double> d = distances(*h, kept);
    return PageFit{*h, d.empty() ? 0 : *std::max_element(d.begin(), d.end()), static_cast<int>(kept.size())};
}
