// The pages a version of a paper test has in its PDF beside the printer's:
// a heading over its first question page that says which version the
// student holds and where the name goes, and a key a person reads at a
// glance in place of the printer's 150-row key.
#pragma once

#include "pdf/haru.h"
#include "pdf/printout_pdf.h"

// How deep the heading is, in points, above the first line of the stream.
constexpr double kVersionHeadingDepth = 40;

// `top` is where the band starts, from the page's top edge.
void drawVersionHeading(HPDF_Page page, const Fonts& fonts, Paper paper, double top, const SheetPrint& sheet);

// The title, the version and a compact table of question number and right
// letter, with the bank's letter beside it when the version shuffled its
// choices.
void drawReadableKey(HPDF_Page page, const Fonts& fonts, Paper paper, const SheetPrint& sheet);
