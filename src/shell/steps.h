// The activities of the program. Each one hands back the step that follows
// it, so nothing nests and an abandoned test unwinds by plain returns.
#pragma once

struct Run;

enum class Step {
    MainMenu,
    SubjectSelection,
    PrepareTest,
    RunReviewTest,
    PrintQuestionSheets,
    PrintAnswerSheet,
    PrintAnswerKey,
    StartEditor,
    ListScores,
    ChangePassword,
    Quit,
};

void RunProgram(Run& run);
Step RunStep(Run& run, Step step);

void StartUp(Run& run);
void ShowMainMenu(Run& run);
Step MainMenuLoop(Run& run);
Step StartEditor(Run& run);
Step SubjectSelection(Run& run);
void DrawBanner(Run& run);
Step PrepareTest(Run& run);
Step RunReviewTest(Run& run);
Step PrintQuestionSheets(Run& run);
Step PrintAnswerSheet(Run& run);
Step PrintAnswerKey(Run& run);
Step ListScores(Run& run);
Step ChangePassword(Run& run);
