// Decoding scans into grey images.
#include "bank/grading/scan_pages.h"

#include <leptonica/allheaders.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

// pixDestroy takes the pointer's address; this deleter lets unique_ptr free leptonica images on
// every return path.
struct PixFree {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixFree>;

// Leptonica keeps pixels in 32-bit words, most significant byte first:
// swapped to the host's order, each row is the image's bytes in order.
cv::Mat greyOf(PIX* pix) {
    PixPtr grey(pixConvertTo8(pix, 0));
    // An empty Mat returned here reaches the caller as a page that could not be decoded.
    if (!grey) return {};
    PixPtr bytes(pixEndianByteSwapNew(grey.get()));
    if (!bytes) return {};
    int w = pixGetWidth(bytes.get()), h = pixGetHeight(bytes.get());
    cv::Mat out(h, w, CV_8UC1);
    const l_uint32* data = pixGetData(bytes.get());
    int wpl = pixGetWpl(bytes.get());
    // Only w bytes of each row are copied; the rest of the row's wpl 32-bit words is padding.
    for (int y = 0; y < h; ++y) std::memcpy(out.ptr<uchar>(y), data + static_cast<size_t>(y) * wpl, static_cast<size_t>(w));
    return out;
}

bool startsWithPdf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    // A file shorter than five bytes fails the read and counts as not a PDF.
    return in && std::string(head, 5) == "%PDF-";
}

using PageFn = std::function<void(int, const cv::Mat&)>;
using SkipFn = std::function<void(int, const std::string&)>;

std::string tooLarge(double width, double height) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "the image is %.0fx%.0f pixels, more than a sheet needs; scan it again at 600 dpi or less", width,
                  height);
    return text;
}

// A page is rendered at the usual resolution unless that would make it
// larger than any scan of a sheet; a page too large even at a resolution
// that still shows the marks is no answer sheet.
std::string pdfPages(const std::string& path, const PageFn& page, const SkipFn& skipped) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc) return "is not a readable PDF; export the scans again as PDF, PNG or TIFF";
    if (doc->is_locked())
        return "is locked with a password; save a copy without one (print it to a new PDF) and grade that";
    if (doc->pages() < 1) return "holds no pages; export the scans again";
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_image_format(poppler::image::format_gray8);
    for (int k = 0; k < doc->pages(); ++k) {
        std::unique_ptr<poppler::page> p(doc->create_page(k));
        if (!p) {
            // A page that cannot be created is still reported, as an empty image, so page numbers
            // stay in step with the document.
            page(k + 1, cv::Mat());
            continue;
        }
        poppler::rectf box = p->page_rect();
        // Page sizes are in points, 72 to the inch. An A4 page, 595 by 842, covers about 96.7
        // square inches; sqrt(100e6 / 96.7) is about 1017 dpi, so kPdfDpi's 200 applies.
        double inches = std::abs(box.width() * box.height()) / (72.0 * 72.0);
        // The floor of 1e-6 keeps a zero-area page from dividing by zero. A 100 by 100 inch page
        // comes out at exactly 100 dpi and is still rendered.
        double dpi = std::min(kPdfDpi, std::sqrt(kMostPixels / std::max(inches, 1e-6)));
        if (dpi < 100) {
            char text[200];
            std::snprintf(text, sizeof text, "the page is %.0fx%.0f inches, far larger than a sheet; scan the sheets again",
                          std::abs(box.width()) / 72, std::abs(box.height()) / 72);
            skipped(k + 1, text);
            continue;
        }
        poppler::image image = renderer.render_page(p.get(), dpi, dpi);
        cv::Mat grey;
        // The pixels belong to the poppler image, which goes out of scope at the end of the loop,
        // so they are cloned using its row stride. Any other format leaves an empty Mat.
        if (image.is_valid() && image.format() == poppler::image::format_gray8)
            grey = cv::Mat(image.height(), image.width(), CV_8UC1, const_cast<char*>(image.const_data()),
                           image.bytes_per_row()).clone();
        page(k + 1, grey);
    }
    return "";
}

}  // namespace

std::string forEachScanPage(const std::string& path, const PageFn& page, const SkipFn& skipped) {
    if (std::ifstream(path, std::ios::binary).fail()) return "cannot be read";
    if (startsWithPdf(path)) return pdfPages(path, page, skipped);
    // This silences leptonica's own messages; failures are reported through the strings returned
    // here instead.
    setMsgSeverity(L_SEVERITY_NONE);
    l_int32 format = IFF_UNKNOWN;
    findFileFormat(path.c_str(), &format);
    if (format == IFF_UNKNOWN) return "is not a PNG, JPEG, TIFF or PDF file";
    // Sizes as the file declares them, before a pixel is decoded.
    if (L_FORMAT_IS_TIFF(format)) {
        l_int32 pages = 0;
        FILE* f = fopenReadStream(path.c_str());
        if (!f) return "cannot be read";
        tiffGetCount(f, &pages);
        fclose(f);
        for (int k = 0; k < pages; ++k) {
            l_int32 w = 0, h = 0, bps = 0, spp = 0, res = 0, cmap = 0, tiffFormat = 0;
            // The size check applies only when a page's header can be read; otherwise the page is
            // still decoded, and a failure there arrives as an empty image.
            if (readHeaderTiff(path.c_str(), k, &w, &h, &bps, &spp, &res, &cmap, &tiffFormat) == 0 &&
                double(w) * h > kMostPixels) {
                skipped(k + 1, tooLarge(w, h));
                continue;
            }
            PixPtr pix(pixReadTiff(path.c_str(), k));
            page(k + 1, pix ? greyOf(pix.get()) : cv::Mat());
        }
        // A TIFF whose page count is 0, including one tiffGetCount could not count, is reported as
        // unreadable.
        return pages > 0 ? "" : "holds no readable page";
    }
    l_int32 w = 0, h = 0, bps = 0, spp = 0, cmap = 0, headerFormat = 0;
    if (pixReadHeader(path.c_str(), &headerFormat, &w, &h, &bps, &spp, &cmap) != 0) return "holds no readable image";
    if (double(w) * h > kMostPixels) {
        skipped(1, tooLarge(w, h));
        // An oversized single image counts as read: its one page goes to `skipped` and "" is
        // returned.
        return "";
    }
    PixPtr pix(pixRead(path.c_str()));
    if (!pix) return "holds no readable image";
    page(1, greyOf(pix.get()));
    return "";
}
