// The run-wide state: everything the procedures share, under the names the
// screens use, with the one buffer of each record type and the open files.
// Numbers are single-precision reals; arrays counted from 1 leave index 0
// unused.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "files/limits.h"
#include "files/long_file.h"
#include "files/record_file.h"
#include "files/records.h"
#include "history/review_history.h"
#include "paper/sheet_layout.h"
#include "platform/platform.h"

struct Run {
    explicit Run(Platform& platform)
        : io(platform),
          questionFile(platform.faults),
          answerFile(platform.faults),
          wrongFile(platform.faults),
          scoreFile(platform.faults) {}

    Platform& io;

    std::string keyUp, keyDown;
    std::array<std::string, kMaxSubjects + 1> subjectFile, subjectTitle;
    int subjectCount = 0;
    std::string storedPassword;
    float scoreCount = 0;
    float writtenMode = 0;
    std::string chosenFile;

    float questionsInFile = 0, questionsWanted = 0, secondsPerQuestion = 0;
    std::string takerName;
    float startTime = 0, rightCount = 0, wrongCount = 0, scorePercent = 0, elapsedSeconds = 0;
    // Seconds the test's questions have waited on screen for their answers.
    double answeringSeconds = 0;
    std::array<float, kMaxQuestions + 1> questionOrder{};
    std::array<float, kMaxQuestions + 1> questionPool{};
    // The record numbers a test of the chosen subject may ask, in order.
    std::vector<int> askableQuestions;
    float remainingCount = 0;
    float shownNumber = 0, givenChoice = 0;
    float printedCount = 0, questionsOnPage = 0;
    // Lines the question blocks on the printed page take so far.
    int linesOnPage = 0;
    std::array<float, kMaxWrittenQuestions + 1> answerKey{};
    // The written test's PDF: its paper, and the titles of its subjects for
    // the footer and the answer sheet.
    Paper printoutPaper = Paper::A4;
    std::string writtenSubjects;
    // The PDF of each written test of the run, named when the program ends
    // (empty where none could be written): the screens say nothing of them.
    std::vector<std::string> writtenPdfs;

    // The review history, when the program keeps one; practice mode orders
    // the questions from it. The keys are the subject's questions as the
    // history knows them, index 0 for record 1.
    ReviewHistory* history = nullptr;
    bool practiceMode = false;
    std::vector<QuestionKey> questionKeys;
    // The student's practice plan, read when the test is set up.
    std::optional<PracticePlan> practicePlan;
    // How long the last question took to answer, and whether its time ran out.
    double answerSeconds = 0;
    bool timedOut = false;

    QuestionRecord questionRecord;
    AnswerRecord answerRecord;
    // The chosen subject's long questions, read at set-up, and the whole
    // text of the loaded question when it is one of them: its records then
    // hold only the leading part.
    std::vector<LongEntry> longEntries;
    std::optional<LongQuestion> longQuestion;
    // The row of the last question's answer line, and the lowest row it
    // drew on, which the next question blanks.
    int answerRow = 14;
    int questionScreenEnd = 14;
    // The answer given before, which the wrong-answer review shows under
    // the answer line while it asks a question again.
    std::optional<char> originalAnswer;
    WrongAnswerRecord wrongAnswerRecord;
    ScoreRecord scoreRecord;

    // The channels: 1 question file, 2 answer file, 3 wrong-answer log, 4 score log.
    RecordFile questionFile, answerFile, wrongFile, scoreFile;

    void closeSubjectFiles() {
        questionFile.close();
        answerFile.close();
        wrongFile.close();
    }
    void closeAllFiles() {
        closeSubjectFiles();
        scoreFile.close();
    }
};
