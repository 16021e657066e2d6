// poppler's tools render and extract; zxing reads the code from the
// rendered pixels, as it would from a scan.
#define ZX_USE_UTF8 1
#include "support/pdf_reading.h"

#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <fstream>

#include "support/command.h"

std::vector<std::string> pdfLayoutPages(const std::string& pdf) {
    std::string text = runCommand("pdftotext -layout " + shellQuote(pdf) + " -").output;
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    return pages;
}

std::string qrTextOnPage(const std::string& pdf, int page, int dpi) {
    std::string p = std::to_string(page);
    runCommand("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " -singlefile " +
               shellQuote(pdf) + " qr-page");
    std::ifstream in("qr-page.pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    std::vector<unsigned char> pixels;
    if (magic == "P5" && width > 0 && height > 0) {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        if (!in) pixels.clear();
    }
    in.close();
    std::remove("qr-page.pgm");
    if (pixels.empty()) return "";
    auto result = ZXing::ReadBarcode({pixels.data(), width, height, ZXing::ImageFormat::Lum},
                                     ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? result.text() : "";
}
