// certprep: review tests, written tests and score history for exam
// preparation. Works in the data directory its command line names, the
// current one by default; --practice orders each review test from the
// student's review history.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <iostream>
#include <unistd.h>

#include "files/code_page_setting.h"
#include "history/fsrs.h"
#include "history/review_history.h"
#include "paper/paper_size.h"
#include "platform/code_page.h"
#include "platform/fault.h"
#include "platform/terminal/printer_file.h"
#include "platform/terminal/system_clock.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_run.h"
#include "shell/command_line.h"
#include "shell/run.h"
#include "shell/shell.h"

namespace {

// The setting outlives this process: the editor that main menu item 3
// starts inherits it and hands it to the certprep it starts again.
constexpr const char* kPracticeSetting = "CERTPREP_PRACTICE";

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (auto status = ParseCommandLine(argc, argv, line, std::cout, std::cerr)) return *status;
    if (!EnterDataDirectory(line.launch, "certprep", std::cerr)) return 2;
    if (line.practice) setenv(kPracticeSetting, "1", 1);
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "certprep: needs a terminal: its input and output are not one\n");
        return 2;
    }
    std::string codePageProblem;
    if (!chooseDataCodePage(&codePageProblem)) {
        std::fprintf(stderr, "certprep: %s\n", codePageProblem.c_str());
        return 2;
    }
    if (!PrepareTerminalType("certprep", std::cerr)) return 2;
    SystemClock clock;
    FilePrinter printer;
    TerminalDevice terminal;
    Platform platform(terminal, clock, printer);
    const auto retention = fsrs::retentionFromSetting(std::getenv("CERTPREP_RETENTION"));
    const auto newPerDay = newPerDayFromSetting(std::getenv("CERTPREP_NEW_PER_DAY"));
    ReviewHistory history(kHistoryFile, wallSeconds, retention.value_or(fsrs::kDefaultRetention),
                          newPerDay.value_or(kDefaultNewPerDay));
    Run run(platform);
    run.history = &history;
    const PaperChoice paper = paperFromEnvironment();
    run.printoutPaper = paper.paper;
    const char* practice = std::getenv(kPracticeSetting);
    run.practiceMode = practice != nullptr && std::strcmp(practice, "1") == 0;
    int status = runOnTerminal("certprep", terminal, [&] { RunProgram(run); }, [&] { run.closeAllFiles(); });
    const std::string problem = history.report();
    if (!problem.empty()) std::fprintf(stderr, "certprep: %s\n", problem.c_str());
    // Said at the end, where it stays in view; the screens would hide it.
    if (!retention) std::fprintf(stderr, "certprep: %s; 0.9 was used\n", fsrs::kRetentionRange);
    if (!newPerDay)
        std::fprintf(stderr, "certprep: CERTPREP_NEW_PER_DAY must be a whole number from 0 to 1000; %d was used\n",
                     kDefaultNewPerDay);
    if (!paper.problem.empty()) std::fprintf(stderr, "certprep: %s; the locale's paper was used\n", paper.problem.c_str());
    for (const std::string& pdf : run.writtenPdfs) {
        const std::string& target = printer.target();
        std::string printed = target[0] == '|' ? "sent to the spooler " + target.substr(1) : "added to " + target;
        std::fprintf(stderr, "certprep: a written test was %s%s\n", printableReport(printed).c_str(),
                     pdf.empty() ? "" : ("; its PDF is " + pdf).c_str());
    }
    return status;
}
