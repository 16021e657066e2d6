// The review test: the run of the questions, one timed question, the
// results and the review of the wrong answers. Escape during a question
// abandons the whole test; every caller passes that on by returning.
#pragma once

#include "shell/steps.h"

struct Run;

// Escape during the verdict's pause leaves the test once the answer on the
// screen has been counted.
enum class Asked { Answered, Abandoned, AnsweredThenAbandoned };

Step RunReviewTest(Run& run);
Asked AskQuestion(Run& run);
void ShowStatistics(Run& run);
Asked ReviewWrongAnswers(Run& run);

// The answer just given to record n, into the review history; one given in
// the review of the wrong answers is marked so.
void RecordInHistory(Run& run, double n, bool inReview = false);
