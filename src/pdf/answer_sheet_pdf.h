// The gradable answer sheet drawn onto one PDF page, from its layout.
#pragma once

#include "pdf/haru.h"
#include "pdf/printout_pdf.h"

void drawAnswerSheet(HPDF_Page page, const Fonts& fonts, const SheetLayout& layout, const SheetPrint& sheet);
