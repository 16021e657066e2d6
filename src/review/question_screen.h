// Where a question's parts stand on the question screen. A question that
// fits its records stands where it always has: three rows of text in the
// frame, five rows of choices, "answer:" on row 14. A long question's
// frame holds its lines, each choice takes the rows it needs, and the
// answer line stands two rows below the last choice; at most 16 rows of
// text and choices keep it, and the review's line under it, above row 24.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "files/long_question.h"

struct QuestionScreen {
    int textRows = 3;                  // rows inside the frame, from row 4
    std::array<int, 6> choiceRow{};    // the first row of choice k, index 0 unused
    int lastChoiceRow = 12;
    int answerRow = 14;
};

// The screen of a question that fits its records.
QuestionScreen recordQuestionScreen();
// The screen of a long question.
QuestionScreen longQuestionScreen(const LongQuestion& question);
