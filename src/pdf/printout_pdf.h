// A raw printer stream (CR LF line ends, form feeds, backspace overstrike)
// rendered to a PDF: monospaced text on US Letter pages of 66 lines, a new
// page at each form feed and after 66 lines, overstruck characters bold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The most pages one PDF can hold.
constexpr long kMaxPdfPages = 32767;

// The PDF's bytes; nullopt, with the reason, when the stream cannot become
// one. `pages` as below. Uncompressed, the same PDF is larger but made in a
// fraction of the time.
std::optional<std::string> printoutPdf(std::string_view stream, std::string* problem, long* pages = nullptr,
                                       bool compressed = true);

// Writes the PDF to `path`. False, with the reason in `problem`, when it
// cannot be written; `pages` (if given) says how many pages the stream
// fills, so that a caller can tell a stream too long for one PDF.
bool renderPrintoutPdf(std::string_view stream, const std::string& path, std::string* problem,
                       long* pages = nullptr);

// The last written test in a printer stream that holds many: from the end
// of the test before it to the end of its answer key. A stream with no
// answer sheet in it is given back whole.
std::string_view lastWrittenTest(std::string_view stream);
