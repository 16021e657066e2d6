// The written test: the question sheets, the answer sheet and the answer
// key print into one stream, kept whole for the PDF.
#pragma once

#include <string>

#include "platform/clock.h"
#include "shell/steps.h"

struct Run;

Step PrintQuestionSheets(Run& run);
Step PrintAnswerSheet(Run& run);
Step PrintAnswerKey(Run& run);

// The key entry of group k (1 to 3) for question n with key value v,
// without ending the printer line.
void PrintKeyEntry(Run& run, int k, int n, float v);

// written-test-YYYYMMDD-HHMMSS.pdf for a test ended at `when`.
std::string writtenTestPdfName(const DateTime& when);
