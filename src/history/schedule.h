// What the history says about one student and one subject as it stands
// today: which questions to ask first in practice, and how much of the
// subject is due, in learning, known and likely recalled. Pure functions
// over the memory rows and the subject's current questions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/long_file.h"
#include "history/fsrs.h"

// A question as the history knows it: its record number and a hash of its
// two records, so that an edited or moved question counts as a new one.
struct QuestionKey {
    int record = 0;
    std::string hash;
};

// The memory of one (student, question) pair.
struct MemoryRow {
    std::string subject;
    int record = 0;
    std::string hash;
    fsrs::MemoryState memory;
    double lastAnswer = 0;  // seconds since 1970
    double due = 0;         // seconds since 1970
    int answers = 0, lapses = 0;
};

// 16 hex digits of a 64-bit FNV-1a hash over the question record and then
// the answer record, and then a long question's whole text, so that a
// change past what the records hold makes a new question too.
std::string questionHash(std::string_view questionBytes, std::string_view answerBytes,
                         const LongQuestion* whole = nullptr);

// The keys of a subject's whole record pairs, numbered from 1, with the
// whole text of those that NAME.lng holds for them as they stand.
std::vector<QuestionKey> questionKeys(std::string_view questionFile, std::string_view answerFile,
                                      const std::vector<LongEntry>& longEntries = {});

// Due times moved to the retention in force now: the one stored is the one
// in force when the question was last answered.
void dueAtRetention(std::vector<MemoryRow>& rows, double retention);

// Record numbers for a practice test: first the due ones, most overdue
// first; then those never answered, shuffled with `randomFraction`; then
// the rest, least stable first. Memory rows of changed questions are
// ignored.
std::vector<int> practiceOrder(const std::vector<QuestionKey>& questions, const std::vector<MemoryRow>& rows,
                               double now, const std::function<float()>& randomFraction);

// How many questions a practice test takes when the count is left to it:
// those due now and as many never answered as today's allowance leaves.
// They are the first of practiceOrder's order.
int practiceSessionSize(const std::vector<QuestionKey>& questions, const std::vector<MemoryRow>& rows, double now,
                        int newLeftToday);

// Days a question must be expected to last before it counts as known.
constexpr double kKnownStabilityDays = 21;

// What a standing looks ahead to, besides now.
struct Outlook {
    double recallAt = 0;          // a later moment whose recall is predicted; 0: none
    std::vector<double> dayEnds;  // the ends of the days to forecast, in order
};

struct Standing {
    int questions = 0, due = 0, learning = 0, known = 0, unseen = 0;
    double nextDue = 0;         // the earliest due time still ahead; 0 if none
    double recalledShare = 0;   // mean retrievability now, unseen as 0
    // Mean retrievability at the outlook's moment with no practice before
    // it, unseen as 0.
    double recalledThen = 0;
    // For each of the outlook's days, the questions not due now that fall
    // due in it (the first day from now to its end).
    std::vector<int> fallingDue;
};

// A subject's standing for one student. With no current questions (the
// subject's files are gone) every row counts, as it was last known.
Standing standingOf(const std::vector<QuestionKey>& questions, const std::vector<MemoryRow>& rows, double now,
                    const Outlook& outlook = {});

// The form under which a student's answers are gathered: blanks at the ends
// dropped, runs of blanks made one and letters made small, so that "Ann
// Lee" and "ann  lee" practise as one student. Every program and report
// that tells students (or subjects) apart goes by this one rule.
std::string studentKey(std::string_view name);
