// The answer sheet that ends every written test: 150 numbered rows of five
// bubbles, in three groups of 50, whatever number of questions was printed.
#include "paper/written_printout.h"
#include "shell/run.h"
#include "written/written.h"

Step PrintAnswerSheet(Run& run) {
    printAnswerSheet(run.io.printer);
    run.questionsOnPage = 0;
    run.linesOnPage = 0;
    return Step::PrintAnswerKey;
}
