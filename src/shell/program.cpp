// The program's run: start-up once, then one step after another until Quit.
#include "password/password.h"
#include "review/review.h"
#include "scores/scores.h"
#include "setup/setup.h"
#include "shell/run.h"
#include "shell/shell.h"
#include "written/written.h"

// Runs one step and returns the one to run next; Quit, and any value the switch does not list,
// gives Quit.
Step RunStep(Run& run, Step step) {
    switch (step) {
        case Step::MainMenu: return MainMenuLoop(run);
        case Step::SubjectSelection: return SubjectSelection(run);
        case Step::PrepareTest: return PrepareTest(run);
        case Step::RunReviewTest: return RunReviewTest(run);
        case Step::PrintQuestionSheets: return PrintQuestionSheets(run);
        case Step::PrintAnswerSheet: return PrintAnswerSheet(run);
        case Step::PrintAnswerKey: return PrintAnswerKey(run);
        case Step::StartEditor: return StartEditor(run);
        case Step::ListScores: return ListScores(run);
        case Step::ChangePassword: return ChangePassword(run);
        case Step::Quit: break;
    }
    return Step::Quit;
}

void RunProgram(Run& run) {
    StartUp(run);
    // Every step returns to the loop, so a new step is added here and in RunStep.
    for (Step step = Step::MainMenu; step != Step::Quit;) step = RunStep(run, step);
    // Closes the record files when the run ends, whichever step chose Quit.
    run.closeAllFiles();
    run.io.present();
}
