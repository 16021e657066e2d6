// The program's frame: start-up, the main menu and its dispatch, the start
// of the question editor, and the subject selection both kinds of test
// begin with.
#pragma once

#include "shell/steps.h"

struct Run;

void RunProgram(Run& run);
Step RunStep(Run& run, Step step);

void StartUp(Run& run);
void ShowMainMenu(Run& run);
Step MainMenuLoop(Run& run);
Step StartEditor(Run& run);
Step SubjectSelection(Run& run);
