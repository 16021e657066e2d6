// The geometry between a sheet's layout and its scan, as pure functions
// over points: which of the square blobs found in a scan are the sheet's
// registration marks (three are enough), and the transform from page points
// to image pixels fitted to every point that was measured, with how far
// the measured points stray from it.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

// A solid square blob found in the scan, in image pixels.
struct MarkCandidate {
    cv::Point2d centre;
    double side = 0;
};

// The four corners of the marks' rectangle, clockwise as the image shows
// them, starting at any one of them: which corner is the top-left is for
// the sheet's code to settle. A corner whose mark was not found (cut off by
// the scanner's edge, torn, inked over) is predicted from the other three.
struct MarkCorners {
    std::array<cv::Point2d, 4> at;
    int predicted = -1;        // the index of the predicted corner, or -1
    double side = 0;           // the found marks' mean side
};

// The shapes a sheet's marks may form: the long side of their rectangle
// over the short one, and the short one over a mark's side, for each paper.
struct MarkShape {
    double aspect = 0;
    double shortOverSide = 0;
};

std::optional<MarkCorners> findMarkCorners(const std::vector<MarkCandidate>& candidates,
                                           const std::vector<MarkShape>& shapes);

// One point of the page and where it was measured in the image.
struct FitPoint {
    cv::Point2d page;
    cv::Point2d image;
};

struct PageFit {
    cv::Matx33d pageToImage;
    double worst = 0;     // the largest distance left between a kept point and the transform, in page units
    int kept = 0;         // points the fit rests on, after the strays were dropped
};

// The perspective transform fitted to the points by least squares; when
// `dropStrays`, points far from the first fit (a ring measured on its
// neighbour, a smudge) are dropped and the fit made again from the rest.
// nullopt with fewer than four points or points all on one line.
std::optional<PageFit> fitPage(const std::vector<FitPoint>& points, bool dropStrays);

cv::Point2d applyTransform(const cv::Matx33d& h, cv::Point2d p);
