// The pieces of a review test that are called rather than stepped to: the
// shuffle, one timed question, the results and the review of the wrong
// answers. Escape during a question abandons the whole test; every caller
// passes that on by returning.
#pragma once

struct Run;

enum class Asked { Answered, Abandoned };

// questionOrder ends here, so no test asks more questions than this.
constexpr int kMostQuestions = 1000;

void ShuffleQuestions(Run& run);
Asked AskQuestion(Run& run);
void ShowStatistics(Run& run);
Asked ReviewWrongAnswers(Run& run);

// Question record n and the answer record that belongs to it, into the
// buffers that AskQuestion shows.
void LoadQuestion(Run& run, double n);

// Appends the filled ScoreRecord buffer as the next record of the score log.
void AppendScoreRecord(Run& run);

// The questions a subject can really serve: its whole records, at most as
// many as questionOrder holds.
int WholeQuestions(const Run& run);
