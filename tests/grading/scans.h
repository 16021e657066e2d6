// Scans made the way a class makes them: a clean sheet, bubbles filled by
// hand (dark ellipses a little off centre, light marks, erasures, stray
// pencil), then a scanner's or a phone's rotation, scale, perspective,
// noise and JPEG. Built with OpenCV's drawing and leptonica's writers,
// never with the grader's own code.
#pragma once

#include <leptonica/allheaders.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "paper/sheet_code.h"
#include "paper/sheet_layout.h"
#include "paper/written_printout.h"
#include "pdf/printout_pdf.h"
#include "platform/printer.h"
#include "support/command.h"

namespace scans {

// A page of a PDF at `dpi`, grey, rendered by poppler's pdftoppm.
inline cv::Mat renderPdfPage(const std::string& pdf, int page, int dpi) {
    std::string base = pdf + "-render";
    std::string command = "pdftoppm -gray -png -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " -singlefile " + shellQuote(pdf) + " " + shellQuote(base);
    if (runCommand(command).status != 0) return {};
    PIX* pix = pixRead((base + ".png").c_str());
    if (!pix) return {};
    PIX* grey = pixConvertTo8(pix, 0);
    cv::Mat out(pixGetHeight(grey), pixGetWidth(grey), CV_8UC1);
    for (int y = 0; y < out.rows; ++y) {
        l_uint32* line = pixGetData(grey) + static_cast<size_t>(y) * pixGetWpl(grey);
        for (int x = 0; x < out.cols; ++x) out.at<uchar>(y, x) = GET_DATA_BYTE(line, x);
    }
    pixDestroy(&grey);
    pixDestroy(&pix);
    return out;
}

// A clean page image and how page points map onto it.
struct Page {
    cv::Mat grey;
    double pixelsPerPoint = 1;
    cv::Point2d at(PagePoint p) const { return {p.x * pixelsPerPoint, p.y * pixelsPerPoint}; }
};

// A written test of `code.key`'s questions as certprep prints it (question
// pages, the answer sheet, the key), made into the PDF a teacher prints.
// The sheet is on page `sheetPage`.
inline std::string printedTest(const std::string& pdf, const SheetCode& code, Paper paper, int* sheetPage) {
    MemoryPrinter sink;
    FaultRule faults;
    Printer printer(sink, faults);
    WrittenKey values{};
    auto padded = [](std::string text, size_t width) { text.resize(width, ' '); return text; };
    int count = static_cast<int>(code.key.size());
    for (int n = 1; n <= count; ++n) {
        QuestionRecord q{padded("Which of these holds for case " + std::to_string(n) + "?", 65), padded("", 65),
                         padded("", 65)};
        AnswerRecord a{padded("A) one", 60), padded("B) two", 60), padded("C) three", 60), padded("D) four", 60),
                       padded("E) five", 60), static_cast<std::int16_t>(1 + code.key[n - 1] - 'A')};
        printQuestionBlock(printer, static_cast<float>(n), q, a);
        if (n % 6 == 0 && n < count) printer.printText("\f", true);
        values[static_cast<size_t>(n)] = a.correctChoice;
    }
    printAnswerSheet(printer);
    printAnswerKey(printer, values);
    *sheetPage = (count + 5) / 6 + 1;
    std::string problem;
    if (!renderPrintoutPdf({PrintoutPart{sink.bytes(), "Grading test", SheetPrint{code, "Grading test"}}}, paper, pdf,
                           &problem))
        return problem;
    return "";
}

// The answer sheet of `code` as printed on paper, rendered at `dpi`.
inline Page printedSheet(const SheetCode& code, int dpi, Paper paper = Paper::A4) {
    int sheetPage = 0;
    std::string pdf = "sheet-" + std::string(1, code.version) + ".pdf";
    Page page;
    if (!printedTest(pdf, code, paper, &sheetPage).empty()) return page;
    page.grey = renderPdfPage(pdf, sheetPage, dpi);
    page.pixelsPerPoint = dpi / 72.0;
    return page;
}

enum class Stroke { Filled, Light, Erased };

// A pencil mark in a bubble: an ellipse a little larger than the inside of
// the ring, tilted, off centre by a tenth of the radius or so.
inline void markBubble(Page& page, const Bubble& b, Stroke stroke, std::mt19937& random) {
    std::uniform_real_distribution<double> jitter(-0.15, 0.15);
    double r = b.radius * page.pixelsPerPoint;
    cv::Point2d c = page.at(b.centre) + cv::Point2d(jitter(random) * r, jitter(random) * r);
    int grey = stroke == Stroke::Filled ? 45 : stroke == Stroke::Light ? 212 : 228;
    // Drawn on a patch around the bubble, then laid over the page.
    int reach = static_cast<int>(2 * r) + 2;
    cv::Rect around = cv::Rect(static_cast<int>(c.x) - reach, static_cast<int>(c.y) - reach, 2 * reach, 2 * reach) &
                      cv::Rect(0, 0, page.grey.cols, page.grey.rows);
    cv::Mat ink = page.grey(around).clone();
    cv::Point2f local(static_cast<float>(c.x - around.x), static_cast<float>(c.y - around.y));
    cv::ellipse(ink, cv::RotatedRect(local, cv::Size2f(static_cast<float>(1.9 * r), static_cast<float>(1.6 * r)),
                                     static_cast<float>(20 + 40 * jitter(random))),
                cv::Scalar(grey), cv::FILLED, cv::LINE_AA);
    // Graphite darkens; it never lightens what is printed beneath it.
    cv::Mat patch = page.grey(around);
    cv::min(patch, ink, patch);
}

inline void pencilLine(Page& page, PagePoint from, PagePoint to) {
    cv::Mat ink = page.grey.clone();
    cv::line(ink, page.at(from), page.at(to), cv::Scalar(70), std::max(1, static_cast<int>(page.pixelsPerPoint)),
             cv::LINE_AA);
    cv::min(page.grey, ink, page.grey);
}

struct Capture {
    double degrees = 0;     // rotation on the scanner's glass
    double slant = 0;       // a phone's perspective: how much nearer one edge is, as a share of the page
    double noise = 0;       // standard deviation of sensor noise, in grey levels
    double shade = 0;       // light from one side: the share darker the far corner is
    bool sideways = false;  // scanned in landscape, turned a quarter clockwise
};

// The sheet as a scanner or phone sees it: turned, slanted, on a darker
// background, with noise.
inline cv::Mat capture(const cv::Mat& sheet, const Capture& how) {
    cv::Mat out;
    int border = static_cast<int>(0.04 * sheet.cols);
    cv::Size size(sheet.cols + 2 * border, sheet.rows + 2 * border);
    cv::Point2f centre(size.width / 2.0f, size.height / 2.0f);
    cv::Matx33d rotate = cv::Matx33d::eye();
    cv::Mat r = cv::getRotationMatrix2D(centre, how.degrees, 1.0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) rotate(i, j) = r.at<double>(i, j);
    cv::Matx33d shift(1, 0, border, 0, 1, border, 0, 0, 1);
    float w = static_cast<float>(sheet.cols), h = static_cast<float>(sheet.rows);
    float s = static_cast<float>(how.slant) * w;
    cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    cv::Point2f to[4] = {{s, 0}, {w - s, 0}, {w, h}, {0, h}};   // the top edge further from the lens
    cv::Matx33d slant(cv::getPerspectiveTransform(from, to));
    cv::Matx33d all = rotate * shift * slant;
    cv::warpPerspective(sheet, out, cv::Mat(all), size, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(how.slant > 0 ? 90 : 255));
    if (how.shade > 0) {
        cv::Mat light(out.size(), CV_32FC1);
        for (int y = 0; y < light.rows; ++y)
            for (int x = 0; x < light.cols; ++x)
                light.at<float>(y, x) = static_cast<float>(
                    1 - how.shade * (0.6 * y / light.rows + 0.4 * x / light.cols));
        cv::Mat lit;
        out.convertTo(lit, CV_32FC1);
        lit = lit.mul(light);
        lit.convertTo(out, CV_8UC1);
    }
    if (how.noise > 0) {
        cv::Mat noise(out.size(), CV_16SC1);
        cv::randn(noise, 0, how.noise);
        cv::Mat wide;
        out.convertTo(wide, CV_16SC1);
        wide += noise;
        wide.convertTo(out, CV_8UC1);
    }
    if (how.sideways) cv::rotate(out, out, cv::ROTATE_90_CLOCKWISE);
    return out;
}

inline PIX* toPix(const cv::Mat& grey) {
    PIX* pix = pixCreate(grey.cols, grey.rows, 8);
    for (int y = 0; y < grey.rows; ++y) {
        l_uint32* line = pixGetData(pix) + static_cast<size_t>(y) * pixGetWpl(pix);
        for (int x = 0; x < grey.cols; ++x) SET_DATA_BYTE(line, x, grey.at<uchar>(y, x));
    }
    return pix;
}

enum class FileType { Png, Jpeg, Tiff, Pdf };

// Writes the pages as one file of the type: PNG and JPEG hold the first
// page only; TIFF and PDF all of them.
inline bool writeScan(const std::string& path, const std::vector<cv::Mat>& pages, FileType type, int dpi) {
    std::vector<PIX*> pixes;
    for (const cv::Mat& p : pages) {
        pixes.push_back(toPix(p));
        pixSetResolution(pixes.back(), dpi, dpi);
    }
    bool ok = true;
    // Fast zlib settings: noisy scans compress slowly and to little avail.
    if (type == FileType::Png) ok = (pixSetSpecial(pixes[0], 10 + 1), pixWrite(path.c_str(), pixes[0], IFF_PNG) == 0);
    if (type == FileType::Jpeg) ok = pixWriteJpeg(path.c_str(), pixes[0], 70, 0) == 0;
    if (type == FileType::Tiff)
        for (size_t k = 0; k < pixes.size(); ++k)
            ok = ok && pixWriteTiff(path.c_str(), pixes[k], IFF_TIFF_PACKBITS, k == 0 ? "w" : "a") == 0;
    if (type == FileType::Pdf) {
        PIXA* pixa = pixaCreate(0);
        for (PIX* p : pixes) pixaAddPix(pixa, p, L_COPY);
        ok = pixaConvertToPdf(pixa, dpi, 1.0, L_JPEG_ENCODE, 80, nullptr, path.c_str()) == 0;
        pixaDestroy(&pixa);
    }
    for (PIX*& p : pixes) pixDestroy(&p);
    return ok;
}

}  // namespace scans
