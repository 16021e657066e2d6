// The review history on disk: an SQLite database in the data directory
// holding every answer given in a review test and, for each student and
// question, the memory state that schedules practice. Several copies of
// certprep may write to it at once; SQLite's locking keeps them apart and
// a busy timeout lets one wait for the other.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/schedule.h"

struct sqlite3;

constexpr const char* kHistoryFile = "certprep.db";

struct GivenAnswer {
    std::string student;   // as typed
    std::string subject;   // the subject's file base name
    QuestionKey question;
    double answeredAt = 0;  // seconds since 1970
    std::string choice;     // the key echoed; empty when the time ran out
    bool right = false;
    double secondsTaken = 0, secondsAllowed = 0;
    // Given in the review of a test's wrong answers rather than in the test.
    bool review = false;
};

// One row of the answer log, as it was written, with its rating.
struct LoggedAnswer {
    GivenAnswer given;
    int rating = 0;
};

// A student and subject that have memory rows, with the name the student
// last typed.
struct StudentSubject {
    std::string key, name, subject;
};

class HistoryStore {
public:
    HistoryStore() = default;
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens the database, creating it and its tables unless `readOnly`.
    // False when that fails; problem() says why. A database holding
    // triggers or views is refused: the programs make none, and one planted
    // there would run inside every answer.
    bool open(const std::string& path, bool readOnly = false);
    bool isOpen() const { return db_ != nullptr; }
    const std::string& problem() const { return problem_; }

    // Logs the answer and moves the question's memory on, in one
    // transaction; the next review falls due when recall is expected to
    // sink to `retention`. The rating weighs the time taken against the
    // student's usual pace in the subject.
    bool recordAnswer(const GivenAnswer& answer, double retention);

    // How many questions of the subject the student answered for the first
    // time at or after `since` (seconds since 1970).
    std::optional<int> firstAnsweredSince(const std::string& studentKey, const std::string& subject, double since);

    // The memory rows of one student (by studentKey) in one subject.
    std::optional<std::vector<MemoryRow>> memoryOf(const std::string& studentKey, const std::string& subject);
    // Every student and subject with memory rows, ordered by name and subject.
    std::optional<std::vector<StudentSubject>> studentSubjects();
    // The answer log in the order it was written; all students when
    // `studentKey` is empty.
    bool forEachAnswer(const std::string& studentKey, const std::function<void(const LoggedAnswer&)>& visit);

private:
    bool fail(const std::string& what);
    bool exec(const char* sql);
    bool refuseForeignSchema(const std::string& path);
    bool addReviewColumn();
    std::optional<double> usualSeconds(const std::string& studentKey, const std::string& subject);

    sqlite3* db_ = nullptr;
    std::string problem_;
    // A history written before review answers were kept has no column for
    // them; read-only, it is read as holding test answers alone.
    bool hasReviewColumn_ = true;
};
