// Test set-up, shared by the review test and the written test: open the
// chosen subject's files, ask what the test should be, and put all of the
// subject's questions into a random order.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/subject_change.h"
#include "files/test_pause.h"
#include "platform/rounding.h"
#include "shell/run.h"
#include "setup/setup.h"

namespace {

// A question is asked only with its answer record and a right choice that
// is one of its five: one without would be scored by a blank choice, and a
// right choice of 0 would make every question left to time out a right one.
void FindAskableQuestions(Run& run) {
    run.askableQuestions.clear();
    const long whole = std::min({run.questionFile.wholeRecords(), run.answerFile.wholeRecords(),
                                 static_cast<long>(kMaxQuestions)});
    for (long n = 1; n <= whole; ++n) {
        auto bytes = run.answerFile.read(static_cast<double>(n));
        if (!bytes) continue;
        int right = AnswerRecord::decode(*bytes).correctChoice;
        if (right >= 1 && right <= 5) run.askableQuestions.push_back(static_cast<int>(n));
    }
    run.questionsInFile = static_cast<float>(run.askableQuestions.size());
}

// Each test's review asks exactly its own wrong answers, however many tests
// of the subject run at once in this directory. A test holds its log from
// the set-up until the log is closed. The first takes NAME.wrg, as a
// single user always has; a test that finds it held by another running
// test keeps its own log beside it, NAME.wrg.2, NAME.wrg.3 and so on. A
// log that nobody holds (its test was left with Escape, or its program
// died) is taken over by the next test, with its entries as left-overs.
constexpr int kMostWrongAnswerLogs = 1000;

void OpenWrongAnswerLog(Run& run) {
    const std::string shared = resolveDataFile(run.chosenFile + ".wrg");
    for (int k = 1; k <= kMostWrongAnswerLogs; ++k) {
        const std::string path = k == 1 ? shared : shared + "." + std::to_string(k);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!run.wrongFile.open(path, WrongAnswerRecord::kLength)) return;
            RecordFile::Hold hold = run.wrongFile.holdAlone();
            if (hold == RecordFile::Hold::Held) return;
            run.wrongFile.close();
            if (hold == RecordFile::Hold::Taken) break;
        }
    }
    // Every name held: the shared log, as before there were locks.
    run.wrongFile.open(shared, WrongAnswerRecord::kLength);
}

void OpenSubjectFiles(Run& run) {
    const SubjectPaths paths = SubjectPaths::of(run.chosenFile);
    const std::string& questions = paths.path[kQuestionFile];
    const std::string& answers = paths.path[kAnswerFile];
    // Both files are opened while no other program changes them, and a
    // change that a crash cut short is finished or undone first, so the two
    // are one pair. Every change replaces the files by a rename, so the test
    // goes on reading this pair, whatever changes after it. The wait for a
    // program that holds the lock shows nothing: the screen stays as it is.
    SubjectReadLock lock(paths, true);
    if (!lock.ok())
        return run.io.faults.raise("cannot settle " + questions + " and " + answers + ": " + lock.problem());
    run.questionFile.open(questions, QuestionRecord::kLength);
    pauseForRaceTests();
    run.answerFile.open(answers, AnswerRecord::kLength);
    if (run.writtenMode == 0) {
        OpenWrongAnswerLog(run);
        run.wrongCount = static_cast<float>(run.wrongFile.lengthBytes() / static_cast<long long>(WrongAnswerRecord::kLength));
    }
    // A file of long questions that cannot be read leaves their records,
    // which are whole questions too.
    readLongFile(resolveDataFile(run.chosenFile + kLongFileExtension), run.longEntries, nullptr);
    FindAskableQuestions(run);
}

// The questions a practice test may ask, as the history knows them.
std::optional<std::vector<QuestionKey>> OfferedQuestions(const Run& run) {
    const size_t count = static_cast<size_t>(WholeQuestions(run));
    std::vector<QuestionKey> offered;
    for (size_t i = 0; i < count; ++i) {
        auto record = static_cast<size_t>(run.askableQuestions[i]);
        if (record > run.questionKeys.size()) return std::nullopt;
        offered.push_back(run.questionKeys[record - 1]);
    }
    return offered;
}

// The subject's questions as the history knows them, for the answers to
// come; in practice mode also the student's plan, read once the name is
// known. Returns how many questions Enter alone takes in practice: those
// due and today's new ones, or 0 for the whole subject.
int PlanPractice(Run& run) {
    run.questionKeys.clear();
    run.practicePlan.reset();
    if (run.history == nullptr) return 0;
    // The pair the test opened, not the files by name: those may have
    // changed since.
    auto questions = run.questionFile.contents();
    auto answers = run.answerFile.contents();
    if (!questions || !answers) return 0;
    run.questionKeys = questionKeys(*questions, *answers, run.longEntries);
    if (!run.practiceMode) return 0;
    auto offered = OfferedQuestions(run);
    if (!offered) return 0;
    run.practicePlan = run.history->practicePlan(run.takerName, run.chosenFile);
    if (!run.practicePlan) return 0;
    return practiceSessionSize(*offered, run.practicePlan->rows, run.practicePlan->now,
                               run.practicePlan->newLeftToday);
}

// In practice mode the history decides the order; the shuffle stands when
// it cannot.
void OrderForPractice(Run& run) {
    if (!run.practicePlan) return;
    auto offered = OfferedQuestions(run);
    if (!offered) return;
    auto order = practiceOrder(*offered, run.practicePlan->rows, run.practicePlan->now,
                               [&run] { return run.io.randomFraction(); });
    for (size_t i = 0; i < order.size(); ++i) run.questionOrder[i + 1] = static_cast<float>(order[i]);
}

}  // namespace

int WholeQuestions(const Run& run) {
    double whole = std::floor(static_cast<double>(run.questionsInFile));
    return static_cast<int>(std::clamp(whole, 0.0, static_cast<double>(run.askableQuestions.size())));
}

bool IsAskable(const Run& run, double n) {
    return std::binary_search(run.askableQuestions.begin(), run.askableQuestions.end(), toWhole(n));
}

Step PrepareTest(Run& run) {
    auto& io = run.io;
    OpenSubjectFiles(run);
    io.setColor(15, 1);
    // In practice Enter alone takes a session of what the student needs
    // now, and the count line says how many that is.
    float allOffered = run.questionsInFile;
    if (run.writtenMode == 0) {
        io.moveCursor(19, 15);
        run.takerName = io.inputLine("Type your first & last name: ");
        if (int session = PlanPractice(run); session > 0) allOffered = static_cast<float>(session);
    }
    io.moveCursor(21, 15);
    io.printText("Press <RETURN> for all");
    io.printNumber(allOffered);
    io.printText("questions", true);
    io.moveCursor(20, 15);
    run.questionsWanted = io.inputNumber("how many questions do you want: ");
    if (run.questionsWanted == 0) run.questionsWanted = allOffered;
    // A test never asks for a position that the shuffle did not fill: past
    // the subject's whole records lie record 0 and questions of an earlier
    // subject.
    run.questionsWanted = std::min(run.questionsWanted, static_cast<float>(WholeQuestions(run)));
    if (run.writtenMode == 0) {
        io.moveCursor(21, 15);
        io.printText("<RETURN> = 120 second time limit per question", true);
        io.moveCursor(20, 15);
        run.secondsPerQuestion = io.inputNumber("How many seconds per question? (1 to 120) ");
        if (run.secondsPerQuestion == 0) run.secondsPerQuestion = 120;
    }
    io.setColor(14, 1);
    io.clearScreen();
    run.questionScreenEnd = 14;
    run.scorePercent = 0;
    run.startTime = io.clockSeconds();
    run.answeringSeconds = 0;
    run.rightCount = 0;
    const std::string relax = "Relax While I Prepare Your Test";
    io.moveCursor(12, roundHalfEven(40 - static_cast<double>(relax.size()) / 2));
    io.printText(relax, true);
    ShuffleQuestions(run);
    if (run.writtenMode == 0) OrderForPractice(run);
    return run.writtenMode == 1 ? Step::PrintQuestionSheets : Step::RunReviewTest;
}

void ShuffleQuestions(Run& run) {
    auto& io = run.io;
    const int count = WholeQuestions(run);
    for (int i = 1; i <= count; ++i) run.questionPool[i] = static_cast<float>(run.askableQuestions[static_cast<size_t>(i - 1)]);
    run.remainingCount = static_cast<float>(count);
    io.seedRandom(io.clockSeconds());
    for (int position = 1; position <= count; ++position) {
        // The product at full precision, so that pick never reaches past
        // the undrawn entries.
        auto pick = static_cast<size_t>(std::floor(static_cast<double>(io.randomFraction()) * run.remainingCount)) + 1;
        float taken = run.questionPool[pick];
        run.questionPool[pick] = run.questionPool[static_cast<size_t>(run.remainingCount)];
        run.remainingCount -= 1;
        run.questionOrder[position] = taken;
    }
}
