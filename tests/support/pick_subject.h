// The subject most end-to-end tests of a review run use, and the keys
// that lead from the main menu to its first question.
#pragma once

#include <string>

class TempDir;
class Tmux;

// files.lst naming "alg" (Algebra) and three questions that name their own
// right answer: "Pick A", "Pick B", "Pick C" are records 1, 2 and 3.
void writePickSubject(const TempDir& dir);

// Main menu item 1, subject 1 (listed as `title`), the name, all
// `questions` of it and the time limit (empty: Enter alone, 120 seconds).
// Fails the test on a wrong screen.
void startReviewTest(Tmux& t, const std::string& title, int questions, const std::string& name,
                     const std::string& seconds);
// The same for the subject above.
void startPickTest(Tmux& t, const std::string& name, const std::string& seconds);

// Main menu item 2, subject 1 (listed as `title`), all of its questions,
// no further subject: the written test is printed.
void writeWrittenTest(Tmux& t, const std::string& title);
