// The set-up that the review test and the written test share: the chosen
// subject's files opened, the test's size asked for, the questions put in a
// random order, and one question read into the run's buffers.
#pragma once

#include "shell/steps.h"

struct Run;

Step PrepareTest(Run& run);
void ShuffleQuestions(Run& run);

// The questions a subject can really serve: those with both records and a
// right choice of 1 to 5, at most as many as questionOrder holds.
int WholeQuestions(const Run& run);
// Whether record n is one of the questions a test of the subject may ask.
bool IsAskable(const Run& run, double n);

// Question record n and the answer record that belongs to it, into the
// buffers that the screens and the printer use. A read that the fault rule
// drops leaves the buffer as it was.
void LoadQuestion(Run& run, double n);
