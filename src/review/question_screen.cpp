// The rows of the question screen, from the question alone.
#include "review/question_screen.h"

QuestionScreen recordQuestionScreen() {
    QuestionScreen screen;
    for (int k = 1; k <= 5; ++k) screen.choiceRow[static_cast<size_t>(k)] = 7 + k;
    return screen;
}

QuestionScreen longQuestionScreen(const LongQuestion& question) {
    QuestionScreen screen;
    screen.textRows = static_cast<int>(question.text.size());
    int row = 5 + screen.textRows;   // below the frame's bottom edge
    for (size_t k = 0; k < question.choices.size() && k < 5; ++k) {
        screen.choiceRow[k + 1] = row;
        row += static_cast<int>(choiceLines(question.choices[k]).size());
    }
    screen.lastChoiceRow = row - 1;
    screen.answerRow = row + 1;
    return screen;
}
