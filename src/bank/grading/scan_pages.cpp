// Decoding scans into grey images.
#include "bank/grading/scan_pages.h"

#include <leptonica/allheaders.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <fstream>
#include <memory>

namespace {

struct PixFree {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixFree>;

// Leptonica keeps pixels in 32-bit words, most significant byte first;
// GET_DATA_BYTE reads them in the host's order.
cv::Mat greyOf(PIX* pix) {
    PixPtr grey(pixConvertTo8(pix, 0));
    if (!grey) return {};
    int w = pixGetWidth(grey.get()), h = pixGetHeight(grey.get());
    cv::Mat out(h, w, CV_8UC1);
    l_uint32* data = pixGetData(grey.get());
    int wpl = pixGetWpl(grey.get());
    for (int y = 0; y < h; ++y) {
        l_uint32* line = data + static_cast<size_t>(y) * wpl;
        uchar* row = out.ptr<uchar>(y);
        for (int x = 0; x < w; ++x) row[x] = GET_DATA_BYTE(line, x);
    }
    return out;
}

bool startsWithPdf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    return in && std::string(head, 5) == "%PDF-";
}

std::string pdfPages(const std::string& path, const std::function<void(int, const cv::Mat&)>& page) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (!doc || doc->is_locked()) return "not a readable PDF";
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_image_format(poppler::image::format_gray8);
    for (int k = 0; k < doc->pages(); ++k) {
        std::unique_ptr<poppler::page> p(doc->create_page(k));
        poppler::image image = p ? renderer.render_page(p.get(), kPdfDpi, kPdfDpi) : poppler::image();
        cv::Mat grey;
        if (image.is_valid() && image.format() == poppler::image::format_gray8)
            grey = cv::Mat(image.height(), image.width(), CV_8UC1, const_cast<char*>(image.const_data()),
                           image.bytes_per_row()).clone();
        page(k + 1, grey);
    }
    return "";
}

}  // namespace

std::string forEachScanPage(const std::string& path, const std::function<void(int, const cv::Mat&)>& page) {
    if (std::ifstream(path, std::ios::binary).fail()) return "cannot be read";
    if (startsWithPdf(path)) return pdfPages(path, page);
    setMsgSeverity(L_SEVERITY_NONE);
    l_int32 format = IFF_UNKNOWN;
    findFileFormat(path.c_str(), &format);
    if (format == IFF_UNKNOWN) return "is not a PNG, JPEG, TIFF or PDF file";
    if (L_FORMAT_IS_TIFF(format)) {
        l_int32 pages = 0;
        FILE* f = fopenReadStream(path.c_str());
        if (!f) return "cannot be read";
        tiffGetCount(f, &pages);
        fclose(f);
        for (int k = 0; k < pages; ++k) {
            PixPtr pix(pixReadTiff(path.c_str(), k));
            page(k + 1, pix ? greyOf(pix.get()) : cv::Mat());
        }
        return pages > 0 ? "" : "holds no readable page";
    }
    PixPtr pix(pixRead(path.c_str()));
    if (!pix) return "holds no readable image";
    page(1, greyOf(pix.get()));
    return "";
}
