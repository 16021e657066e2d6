// The limits that the data files and the screens share, each named once:
// how many subjects the list holds, how many questions a subject offers a
// test, how many a written test prints, and the widths of the text fields.
#pragma once

#include <cstddef>

// Entries of files.lst that certprep reads.
constexpr int kMaxSubjects = 45;
// Questions a subject can offer one test: the length of the question order.
constexpr int kMaxQuestions = 1000;
// Questions one written test prints, across all its subjects.
constexpr int kMaxWrittenQuestions = 150;

// A subject's file base name, and the title the subject list has room for.
constexpr size_t kMaxBaseName = 8;
constexpr size_t kMaxTitle = 54;

// A question's three text lines and its five choice lines.
constexpr int kQuestionLines = 3;
constexpr size_t kQuestionLineWidth = 65;
constexpr int kChoices = 5;
constexpr size_t kChoiceWidth = 60;

// A long question, whose whole text lies beside its records: at most eight
// lines of text, each choice in lines of what a choice line leaves after
// its letter, and no more lines in all than the question screen holds
// between its header and the answer line.
constexpr int kLongTextLines = 8;
constexpr size_t kChoiceLabelWidth = 3;  // "A) "
constexpr size_t kChoiceTextWidth = kChoiceWidth - kChoiceLabelWidth;
constexpr int kLongQuestionLines = 16;
