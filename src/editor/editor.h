// The question editor: its state and its screens. Like certprep, every
// screen is a procedure over one Editor that hands back the step that
// follows it, so Escape unwinds one level by a plain return.
#pragma once

#include <functional>
#include <string>

#include "files/subject_list.h"
#include "files/subject_pair.h"
#include "platform/platform.h"

enum class EditStep { CheckPassword, ChooseSubject, AddSubject, ListQuestions, EditQuestion, Leave, Quit };

// The highlighted entry of a scrolling list and the entry on its first row.
struct ListPosition {
    int current = 1;
    int top = 1;
    // Follows a cursor key (up, down, page up and down, home, end); false
    // when the key is none of them.
    bool follow(const std::string& key, int count, int rows);
    // Brings current into 1..count and top to a row that shows it.
    void keepInView(int count, int rows);
};

struct Editor {
    explicit Editor(Platform& platform);

    Platform& io;
    // Where certprep is, to start it again when the editor ends; the
    // program sets it, tests put their own in.
    std::function<std::string(const std::string&)> findProgram;
    // Set when certprep started the editor: leaving it starts certprep
    // again. Otherwise leaving ends the editor where it was started.
    bool returnToCertprep = false;

    SubjectList subjects;
    std::string listProblem;  // why files.lst cannot take a new entry, "" when it can
    ListPosition subjectPlace;

    std::string chosenFile, chosenTitle;
    SubjectPair bank;
    ListPosition questionPlace;
    long editing = 0;  // the record the question form changes; 0 adds a new one

    // The line shown under the screen's frame until the next key.
    std::string message;
    bool messageIsError = false;
    // Said on the plain terminal after the editor's screen is gone.
    std::string farewell;
};

void RunEditor(Editor& ed);
EditStep RunEditStep(Editor& ed, EditStep step);

EditStep CheckPassword(Editor& ed);
EditStep ChooseSubject(Editor& ed);
EditStep AddSubject(Editor& ed);
EditStep ListQuestions(Editor& ed);
EditStep EditQuestion(Editor& ed);
EditStep LeaveEditor(Editor& ed);

// Reads files.lst again into ed.subjects; a missing list is an empty one.
void LoadSubjects(Editor& ed);
