// A class's answer sheets as they come back: every way students mark a
// bubble (pen and pencil fills of their own pressure, ticks, crosses,
// circles drawn round a bubble, dots, erasures), and every way a scanner
// or a phone spoils a page (turns, keystone, shadows, light falling off,
// dust specks, a corner cut by the scanner's edge, a desk around the sheet,
// blur). Seeded, so a failing sheet can be made again. Drawn with OpenCV
// alone, never with the grader's code; the tests and the grading bench
// both use it.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "paper/sheet_layout.h"

namespace classscans {

// How a student answers one question.
enum class Hand { Pen, Pencil, Tick, Cross, Circle, Dot, Erased };

inline const char* handName(Hand h) {
    const char* names[] = {"pen", "pencil", "tick", "cross", "circle", "dot", "erased"};
    return names[static_cast<int>(h)];
}

// A sheet image and how page points map onto it.
struct Sheet {
    cv::Mat grey;
    double pixelsPerPoint = 1;
    cv::Point2d at(PagePoint p) const { return {p.x * pixelsPerPoint, p.y * pixelsPerPoint}; }
};

// Ink laid over the sheet: graphite and ink only ever darken the print.
inline void layOver(Sheet& sheet, const cv::Mat& ink) { cv::min(sheet.grey, ink, sheet.grey); }

struct Patch {
    cv::Rect box;
    cv::Mat ink;
    cv::Point2d centre;   // the bubble's centre in patch pixels
};

inline Patch patchAround(const Sheet& sheet, cv::Point2d c, double reach) {
    int r = static_cast<int>(std::ceil(reach)) + 2;
    cv::Rect box = cv::Rect(static_cast<int>(c.x) - r, static_cast<int>(c.y) - r, 2 * r, 2 * r) &
                   cv::Rect(0, 0, sheet.grey.cols, sheet.grey.rows);
    return {box, cv::Mat(box.size(), CV_8UC1, cv::Scalar(255)), c - cv::Point2d(box.x, box.y)};
}

inline void apply(Sheet& sheet, const Patch& p) {
    cv::Mat under = sheet.grey(p.box);
    cv::min(under, p.ink, under);
}

// Graphite is grainy: its grey wanders by a few levels from pixel to pixel.
inline void grain(Patch& p, double spread, std::mt19937& random) {
    cv::Mat noise(p.ink.size(), CV_16SC1);
    cv::RNG(random()).fill(noise, cv::RNG::NORMAL, 0, spread);
    cv::Mat wide;
    p.ink.convertTo(wide, CV_16SC1);
    cv::Mat inked = p.ink < 255;
    wide += noise;
    cv::Mat grained;
    wide.convertTo(grained, CV_8UC1);
    grained.copyTo(p.ink, inked);
}

inline cv::Point pt(cv::Point2d p) { return cv::Point(static_cast<int>(std::lround(p.x * 16)), static_cast<int>(std::lround(p.y * 16))); }

// One student's mark in a bubble, `grey` the darkness of their pen or
// pencil (paper is about 246).
inline void mark(Sheet& sheet, const Bubble& b, Hand hand, int grey, std::mt19937& random) {
    std::uniform_real_distribution<double> u(-1, 1);
    double k = sheet.pixelsPerPoint, r = b.radius * k;
    cv::Point2d c = sheet.at(b.centre);
    Patch p = patchAround(sheet, c, 2 * r);
    cv::Point2d m = p.centre;
    const int shift = 4;   // drawing in 1/16 pixels, for strokes placed finer than a pixel
    switch (hand) {
    case Hand::Pen:
    case Hand::Pencil:
    case Hand::Erased: {
        // An ellipse a little larger or smaller than the inside of the
        // ring, tilted, a little off centre.
        cv::Point2d off(0.12 * r * u(random), 0.12 * r * u(random));
        double size = 1.75 + 0.25 * u(random);
        cv::ellipse(p.ink, cv::RotatedRect(cv::Point2f(m + off), cv::Size2f(float(size * r), float((size - 0.3) * r)),
                                           float(20 + 30 * u(random))),
                    cv::Scalar(grey), cv::FILLED, cv::LINE_AA);
        if (hand != Hand::Pen) grain(p, hand == Hand::Erased ? 4 : 10, random);
        break;
    }
    case Hand::Tick: {
        double w = std::max(1.0, (1.1 + 0.3 * u(random)) * k);
        cv::Point2d a = m + cv::Point2d(-0.65 * r, -0.05 * r), b2 = m + cv::Point2d(-0.15 * r, 0.55 * r),
                    e = m + cv::Point2d(0.85 * r, -0.95 * r);
        cv::Point2d wob(0.1 * r * u(random), 0.1 * r * u(random));
        std::vector<cv::Point> line = {pt(a + wob), pt(b2 + wob), pt(e + wob)};
        cv::polylines(p.ink, line, false, cv::Scalar(grey), static_cast<int>(std::lround(w)), cv::LINE_AA, shift);
        break;
    }
    case Hand::Cross: {
        double w = std::max(1.0, (1.0 + 0.3 * u(random)) * k);
        double s = 0.8 + 0.15 * u(random);
        cv::line(p.ink, pt(m + cv::Point2d(-s * r, -s * r)), pt(m + cv::Point2d(s * r, s * r)), cv::Scalar(grey),
                 static_cast<int>(std::lround(w)), cv::LINE_AA, shift);
        cv::line(p.ink, pt(m + cv::Point2d(s * r, -s * r)), pt(m + cv::Point2d(-s * r, s * r)), cv::Scalar(grey),
                 static_cast<int>(std::lround(w)), cv::LINE_AA, shift);
        break;
    }
    case Hand::Circle: {
        // An outline drawn round the printed ring, not quite closed.
        double ring = (1.45 + 0.1 * u(random)) * r;
        double start = 90 * u(random);
        cv::ellipse(p.ink, cv::Point(m), cv::Size(int(ring), int(ring * 0.92)), 10 * u(random), start, start + 330,
                    cv::Scalar(grey), std::max(1, int(std::lround(0.8 * k))), cv::LINE_AA);
        break;
    }
    case Hand::Dot: {
        cv::Point2d off(0.25 * r * u(random), 0.25 * r * u(random));
        cv::circle(p.ink, pt(m + off), int(std::lround((0.25 + 0.05 * u(random)) * r * 16)), cv::Scalar(grey),
                   cv::FILLED, cv::LINE_AA, shift);
        break;
    }
    }
    apply(sheet, p);
}

// What a page goes through between the student's desk and the grader.
struct Spoil {
    double degrees = 0;        // turned on the glass or in the hand
    double keystone = 0;       // one edge nearer the lens, as a share of the width
    double shadow = 0;         // how much darker the shadowed part is
    int shadowKind = 0;        // 1 over a corner, 2 over a third of the page
    double falloff = 0;        // light falling off across the page by this share
    double specks = 0;         // share of pixels that are dust
    double cutMark = 0;        // share of the bottom-right mark cut off by the scanner's edge
    bool desk = false;         // a phone photo: a desk around the sheet
    double blur = 0;           // sigma in pixels
    double noise = 2;          // sensor noise, grey levels
};

// Darkens part of the page with a soft edge `edge` pixels wide; `inside`
// says how far a pixel lies into the shadow (negative: outside).
template <class Inside>
void shade(cv::Mat& grey, double amount, double edge, Inside inside) {
    for (int y = 0; y < grey.rows; ++y) {
        uchar* row = grey.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x) {
            double t = std::clamp(0.5 + inside(x, y) / edge, 0.0, 1.0);
            t = t * t * (3 - 2 * t);
            row[x] = cv::saturate_cast<uchar>(row[x] * (1 - amount * t));
        }
    }
}

inline cv::Mat spoil(const Sheet& clean, const SheetLayout& layout, const Spoil& how, std::mt19937& random) {
    cv::Mat sheet = clean.grey.clone();
    double k = clean.pixelsPerPoint;
    if (how.cutMark > 0) {
        // The scanner's edge runs just across the bottom-right mark.
        const PagePoint& m = layout.marks[2];
        double cut = (m.y + layout.markSize / 2 - how.cutMark * layout.markSize) * k;
        cv::rectangle(sheet, cv::Point(sheet.cols / 2, static_cast<int>(cut)), cv::Point(sheet.cols, sheet.rows),
                      cv::Scalar(255), cv::FILLED);
    }
    int border = how.desk ? static_cast<int>(0.12 * sheet.cols) : static_cast<int>(0.03 * sheet.cols);
    float w = static_cast<float>(sheet.cols), h = static_cast<float>(sheet.rows);
    float s = static_cast<float>(how.keystone / 2) * w;
    cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    cv::Point2f to[4] = {{s, 0}, {w - s, 0}, {w, h}, {0, h}};   // the top edge further from the lens
    cv::Mat r = cv::getRotationMatrix2D(cv::Point2f(w / 2, h / 2), how.degrees, 1.0);
    cv::Matx33d rotate = cv::Matx33d::eye();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) rotate(i, j) = r.at<double>(i, j);
    cv::Matx33d turned = rotate * cv::Matx33d(cv::getPerspectiveTransform(from, to));
    // The whole turned page on the glass, with a border round it.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const cv::Point2f& c : from) {
        cv::Vec3d v = turned * cv::Vec3d(c.x, c.y, 1);
        x0 = std::min(x0, v[0] / v[2]), x1 = std::max(x1, v[0] / v[2]);
        y0 = std::min(y0, v[1] / v[2]), y1 = std::max(y1, v[1] / v[2]);
    }
    cv::Size size(static_cast<int>(x1 - x0) + 2 * border, static_cast<int>(y1 - y0) + 2 * border);
    cv::Matx33d all = cv::Matx33d(1, 0, border - x0, 0, 1, border - y0, 0, 0, 1) * turned;
    cv::Mat out;
    cv::Scalar background = how.desk ? cv::Scalar(85) : cv::Scalar(250);
    cv::warpPerspective(sheet, out, cv::Mat(all), size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, background);
    if (how.desk) {
        // Wood grain on the desk: streaks of light and dark.
        cv::Mat mask(size, CV_8UC1, cv::Scalar(0)), page(sheet.size(), CV_8UC1, cv::Scalar(255));
        cv::warpPerspective(page, mask, cv::Mat(all), size, cv::INTER_NEAREST);
        cv::Mat grainy(size, CV_8UC1);
        cv::RNG(random()).fill(grainy, cv::RNG::UNIFORM, 60, 120);
        cv::blur(grainy, grainy, cv::Size(41, 3));
        grainy.copyTo(out, mask == 0);
    }
    std::uniform_real_distribution<double> u(0, 1);
    if (how.shadow > 0) {
        double edge = 4 / 25.4 * 72 * k;   // a few millimetres of soft edge
        if (how.shadowKind == 1) {
            // A hand or the lid over the top-right corner, across the code.
            double cx = out.cols * 0.62, cy = out.rows * 0.22;
            shade(out, how.shadow, edge, [&](int x, int y) { return ((x - cx) - (y - cy)) / std::sqrt(2.0); });
        } else {
            double third = out.cols / 3.0;
            shade(out, how.shadow, edge, [&](int x, int) { return third - x; });
        }
    }
    if (how.falloff > 0)
        shade(out, how.falloff, out.cols, [&](int x, int) { return x - out.cols / 2.0; });
    if (how.blur > 0) cv::GaussianBlur(out, out, cv::Size(), how.blur);
    if (how.noise > 0) {
        cv::Mat noise(out.size(), CV_16SC1), wide;
        cv::RNG(random()).fill(noise, cv::RNG::NORMAL, 0, how.noise);
        out.convertTo(wide, CV_16SC1);
        wide += noise;
        wide.convertTo(out, CV_8UC1);
    }
    if (how.specks > 0) {
        // Dust: single dark pixels and a few small clumps.
        long count = std::lround(how.specks * out.total());
        std::uniform_int_distribution<int> xs(0, out.cols - 2), ys(0, out.rows - 2), dark(0, 90);
        for (long n = 0; n < count; ++n) {
            int x = xs(random), y = ys(random);
            uchar d = static_cast<uchar>(dark(random));
            out.at<uchar>(y, x) = d;
            if (u(random) < 0.2) out.at<uchar>(y, x + 1) = out.at<uchar>(y + 1, x) = d;
        }
    }
    return out;
}

// One student: their way of marking, the grey of their pen or pencil,
// the answer to each question ('-' for none) and, where they changed their
// mind, the letter they erased first (' ' for none).
struct Student {
    Hand hand = Hand::Pen;
    int grey = 40;
    std::string answers;
    std::string erased;
    std::string number;
};

inline void fill(Sheet& sheet, const SheetLayout& layout, const Student& s, std::mt19937& random) {
    std::uniform_int_distribution<int> rubbed(200, 225);
    for (size_t q = 0; q < s.answers.size() && q < layout.questions.size(); ++q) {
        char was = q < s.erased.size() ? s.erased[q] : ' ';
        if (was >= 'A' && was <= 'E') mark(sheet, layout.questions[q][was - 'A'], Hand::Erased, rubbed(random), random);
        char a = s.answers[q];
        if (a >= 'A' && a <= 'E') mark(sheet, layout.questions[q][a - 'A'], s.hand, s.grey, random);
    }
    for (size_t c = 0; c < s.number.size() && c < 8; ++c)
        if (s.number[c] >= '0' && s.number[c] <= '9')
            mark(sheet, layout.studentDigits[c][s.number[c] - '0'], s.hand == Hand::Pencil ? Hand::Pencil : Hand::Pen,
                 s.grey, random);
}

// A class of `count` students for a test of `questions`: most fill the
// bubbles with pen or with pencil at their own pressure (grey 60 to 150),
// some tick or cross them, a few circle or dot them; everyone leaves a
// question or two blank and changes a few answers.
inline std::vector<Student> makeClass(int count, int questions, std::mt19937& random) {
    std::uniform_int_distribution<int> letter(0, 4), digit(0, 9), pencil(60, 150), pen(20, 70);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Student> students;
    for (int n = 0; n < count; ++n) {
        Student s;
        double kind = u(random);
        s.hand = kind < 0.3 ? Hand::Pen : kind < 0.7 ? Hand::Pencil : kind < 0.8 ? Hand::Tick : kind < 0.9 ? Hand::Cross
               : kind < 0.95 ? Hand::Circle : Hand::Dot;
        s.grey = s.hand == Hand::Pencil ? pencil(random) : pen(random);
        for (int q = 0; q < questions; ++q) {
            double p = u(random);
            char a = p < 0.03 ? '-' : static_cast<char>('A' + letter(random));
            s.answers += a;
            char was = ' ';
            if (a != '-' && p > 0.96 && s.hand != Hand::Circle && s.hand != Hand::Dot)
                was = static_cast<char>('A' + (a - 'A' + 1 + letter(random) % 4) % 5);
            s.erased += was;
        }
        for (int c = 0; c < 8; ++c) s.number += static_cast<char>('0' + digit(random));
        students.push_back(s);
    }
    return students;
}

// How well a class was read: marks the students meant, read right, and
// read otherwise with and without a flag on that question. Fills, ticks
// and crosses must read; circles drawn round a bubble and dots are counted
// apart, since they must only read or be flagged.
struct Tally {
    int sheets = 0, skipped = 0, marks = 0, right = 0, flagged = 0, silent = 0, numbersRight = 0;
    int otherMarks = 0, otherRead = 0, otherFlagged = 0;
    void add(const Tally& t) {
        sheets += t.sheets, skipped += t.skipped, marks += t.marks, right += t.right, flagged += t.flagged;
        silent += t.silent, numbersRight += t.numbersRight;
        otherMarks += t.otherMarks, otherRead += t.otherRead, otherFlagged += t.otherFlagged;
    }
    double share() const { return marks ? double(right) / marks : 1; }
};

inline bool flaggedQuestion(const std::vector<std::string>& flags, size_t q) {
    std::string name = "q" + std::to_string(q + 1);
    for (const std::string& f : flags)
        if (f == "fit" || (f.compare(0, name.size(), name) == 0 && f.size() == name.size() + 1)) return true;
    return false;
}

inline Tally tally(const Student& s, const std::string& answers, const std::string& number,
                   const std::vector<std::string>& flags) {
    Tally t;
    t.sheets = 1;
    bool other = s.hand == Hand::Circle || s.hand == Hand::Dot;
    for (size_t q = 0; q < s.answers.size(); ++q) {
        char meant = s.answers[q], read = q < answers.size() ? answers[q] : '?';
        if (meant != '-') ++(other ? t.otherMarks : t.marks);
        if (read == meant) {
            if (meant != '-') ++(other ? t.otherRead : t.right);
        } else if (flaggedQuestion(flags, q)) {
            ++(other ? t.otherFlagged : t.flagged);
        } else {
            ++t.silent;
        }
    }
    if (number == s.number) ++t.numbersRight;
    return t;
}

// The conditions a class's scans come in, each with the share of marks
// that must read right under it.
struct Condition {
    const char* name;
    int dpi;
    Spoil spoil;
    int jpeg;            // quality, 0 for a lossless scan
    double least;
};

inline const std::vector<Condition>& conditions() {
    static const std::vector<Condition> all = {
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
        {"phone photo, JPEG quality 60", 200,
         {.degrees = 4, .keystone = 0.08, .falloff = 0.3, .desk = true, .blur = 1.0}, 60, 0.95},
    };
    return all;
}

// What the grader made of one scan.
struct Reading {
    bool read = false;
    std::string why;      // when not read
    std::string answers, number;
    std::vector<std::string> flags;
};

// A class under one condition: each student's sheet filled, spoilt, put
// through `jpeg` (a function from image and quality to image) when the
// condition asks, and read by `read`. Tallies by condition and by hand.
template <class Jpeg, class Read>
Tally measureClass(const Condition& c, const Sheet& clean, const SheetLayout& layout, int students, unsigned seed,
                   Jpeg jpeg, Read read, std::string* report, std::vector<Tally>* byHand = nullptr) {
    std::mt19937 random(seed);
    Tally all;
    for (const Student& s : makeClass(students, static_cast<int>(layout.questions.size()), random)) {
        Sheet sheet{clean.grey.clone(), clean.pixelsPerPoint};
        fill(sheet, layout, s, random);
        cv::Mat scan = spoil(sheet, layout, c.spoil, random);
        if (c.jpeg) scan = jpeg(scan, c.jpeg);
        Reading r = read(scan);
        if (!r.read) {
            ++all.skipped;
            *report += "  skipped: " + r.why + "\n";
            continue;
        }
        Tally t = tally(s, r.answers, r.number, r.flags);
        if (t.silent || t.right < t.marks || t.otherRead + t.otherFlagged < t.otherMarks)
            *report += std::string("  ") + handName(s.hand) + " " + std::to_string(s.grey) + ": " +
                       std::to_string(t.right) + "/" + std::to_string(t.marks) + " right, " + std::to_string(t.silent) +
                       " silent\n    meant " + s.answers + "\n    read  " + r.answers + "\n";
        all.add(t);
        if (byHand) {
            byHand->resize(7);
            (*byHand)[static_cast<size_t>(s.hand)].add(t);
        }
    }
    return all;
}

}  // namespace classscans
