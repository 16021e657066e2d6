// The subject most end-to-end tests of a review run use, and the keys
// that lead from the main menu to its first question.
#pragma once

#include <string>

class TempDir;
class Tmux;

// files.lst naming "alg" (Algebra) and three questions that name their own
// right answer: "Pick A", "Pick B", "Pick C" are records 1, 2 and 3.
void writePickSubject(const TempDir& dir);

// Main menu item 1, subject 1, the name, all 3 questions and the time
// limit (empty: Enter alone, 120 seconds). Fails the test on a wrong screen.
void startPickTest(Tmux& t, const std::string& name, const std::string& seconds);
