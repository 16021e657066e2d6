// A raw printer stream (CR LF line ends, form feeds, backspace overstrike)
// rendered to a PDF: monospaced text on US Letter pages of 66 lines, a new
// page at each form feed and after 66 lines, overstruck characters bold.
#pragma once

#include <string>
#include <string_view>

// Writes the PDF to `path`. False, with the reason in `problem`, when it
// cannot be written.
bool renderPrintoutPdf(std::string_view stream, const std::string& path, std::string* problem);
