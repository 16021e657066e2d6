// The set-up that the review test and the written test share: the chosen
// subject's files opened, the test's size asked for, the questions put in a
// random order, and one question read into the run's buffers.
#pragma once

#include "shell/steps.h"

struct Run;

Step PrepareTest(Run& run);
void ShuffleQuestions(Run& run);

// The questions a subject can really serve: its whole records, at most as
// many as questionOrder holds.
int WholeQuestions(const Run& run);

// Question record n and the answer record that belongs to it, into the
// buffers that the screens and the printer use. A read that the fault rule
// drops leaves the buffer as it was.
void LoadQuestion(Run& run, double n);
