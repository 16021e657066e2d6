// A subject's question and answer files as the bank tool reads and writes
// them, and the subject list it adds new subjects to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bank/held_question.h"

constexpr int kMaxQuestions = 1000;   // what a test's shuffle can hold

struct SubjectBank {
    std::string questionPath;
    std::string answerPath;
    std::string questionBytes;   // empty when the file is missing
    std::string answerBytes;
};

// The files of subject `name` in the current directory, matched without
// regard to letter case.
SubjectBank readSubjectBank(const std::string& name);
// Completes, or throws away, a replacement of the pair that an earlier run
// left cut short. False, with the reason, when the files cannot be settled.
bool finishSubjectBank(const std::string& name, std::string* problem);
// The temporary files a replacement of the pair leaves when it is cut short.
std::vector<std::string> leftoverTempFiles(const SubjectBank& bank);

// The whole records both files hold, paired by number; a count that
// differs leaves the extra records out.
std::vector<BankQuestion> bankQuestions(const SubjectBank& bank);

// Writes both files so that they always stay in step.
bool writeSubjectBank(const SubjectBank& bank, const std::vector<BankQuestion>& questions, std::string* problem);

// What a bank's files say is wrong with them as a pair: partial records
// or counts that differ. Empty when they are sound.
std::vector<std::string> pairProblems(const SubjectBank& bank);

// The subject list with `name` added at its end, in the form the editor
// writes. Nullopt with the reason when the list cannot take it (broken,
// full, a title it cannot hold); `added` is false when the list names
// the subject already, in any letter case.
std::optional<std::string> subjectListWith(const std::optional<std::string>& list, const std::string& name,
                                           const std::string& title, bool* added, std::string* problem);

// Every entry of the list, past the 45 that certprep reads too. When the
// list ends inside an entry, `error` says so and the entries before it
// are given.
struct ListedSubject {
    std::string name;
    std::string title;
};
std::vector<ListedSubject> readAllSubjects(std::string_view list, std::string* error);
