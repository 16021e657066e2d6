// The activities of the program. Each one hands back the step that follows
// it, so nothing nests and an abandoned test unwinds by plain returns.
#pragma once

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
