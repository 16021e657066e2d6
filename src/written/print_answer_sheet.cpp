// The answer sheet that ends every written test: 150 numbered rows of five
// bubbles, in three groups of 50, whatever number of questions was printed.
#include <string>

#include "shell/run.h"
#include "written/written.h"

namespace {

constexpr const char* kBubbles = "O  O  O  O  O";
constexpr const char* kLetters = "A  B  C  D  E";

}  // namespace

Step PrintAnswerSheet(Run& run) {
    auto& printer = run.io.printer;
    printer.printText("\f", true);
    run.questionsOnPage = 0;
    printer.printText("ANSWER SHEET");
    printer.tabTo(65);
    printer.printText("NAME:", true);
    printer.tabTo(65);
    printer.printText("DATE:", true);
    printer.tabTo(65);
    printer.printText("TEST:", true);
    printer.lineEnd();
    // Each heading stands over the bubbles of its group.
    printer.tabTo(6);
    printer.printText(kLetters);
    printer.tabTo(33);
    printer.printText(kLetters);
    printer.tabTo(61);
    printer.printText(kLetters, true);
    for (int r = 1; r <= 50; ++r) {
        printer.printUsing("###) ", static_cast<float>(r));
        printer.printText(kBubbles);
        printer.tabTo(28);
        printer.printUsing("###) ", static_cast<float>(r + 50));
        printer.printText(kBubbles);
        printer.tabTo(56);
        printer.printUsing("###) ", static_cast<float>(r + 100));
        printer.printText(kBubbles, true);
    }
    printer.printText("\f", true);
    return Step::PrintAnswerKey;
}
