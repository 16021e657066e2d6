#include "pdf/printout_pdf.h"

bool renderPrintoutPdf(std::string_view, const std::string&, std::string* problem) {
    if (problem) *problem = "PDF output is not available yet";
    return false;
}
