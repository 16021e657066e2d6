// How a subject's files change and how they are read, in one place for all
// three programs. A change takes the data directory's lock, finishes any
// change a crash cut short, reads the files as they are on disk at that
// moment, hands them to the caller's function, writes back what that
// function changed through one journal, and lets go of the lock. Nobody
// writes back a copy read earlier, so two programs at once can never undo
// each other's work. Readers hold the same lock, shared, while they open
// or read the files, so they never see half of a change.
//
// The files of a subject that change together are its members: the
// question file, the answer file and, when a change lists the subject,
// files.lst. A further file of the subject joins as one more member; the
// journal, the settling and the lock then cover it with no other change.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum SubjectMember : size_t { kQuestionFile, kAnswerFile, kListFile, kSubjectMembers };

struct SubjectPaths {
    // The subject as messages name it: "LINUX" (or "files.lst" for a change
    // of the list alone).
    std::string name;
    std::array<std::string, kSubjectMembers> path;
    // The members a transaction reads and may change. The list only when
    // asked: a list that cannot be read must not stop an edit of a question.
    std::array<bool, kSubjectMembers> used{true, true, false};

    // NAME.que and NAME.ans in the current directory, matched without regard
    // to letter case, and files.lst.
    static SubjectPaths of(const std::string& baseName);
    // The given pair, for tools and tests that name the files themselves.
    static SubjectPaths ofPair(const std::string& questionPath, const std::string& answerPath);
    // files.lst alone.
    static SubjectPaths ofList();
};

// The members as read under the lock: their bytes, or nullopt for a file
// that is not there. A change edits them in place; nullopt removes a file.
struct SubjectContents {
    std::array<std::optional<std::string>, kSubjectMembers> file;

    std::optional<std::string>& operator[](SubjectMember m) { return file[m]; }
    const std::optional<std::string>& operator[](SubjectMember m) const { return file[m]; }
};

// The caller's change: sees the members as they are now and edits them.
// False refuses it, with the reason in `refusal`; then nothing is written.
using SubjectChange = std::function<bool(SubjectContents& contents, std::string* refusal)>;

// The whole transaction. True when the change is on disk (or changed
// nothing); false with the reason (the refusal, or what failed) in
// `problem`, the files then as they were.
bool changeSubject(const SubjectPaths& paths, const SubjectChange& change, std::string* problem);

// Reads the used members under the shared lock, after settling a change
// cut short.
bool readSubject(const SubjectPaths& paths, SubjectContents* contents, std::string* problem);

// The lock held by a reader that opens the files itself and reads them
// later (certprep's test reads a record at a time from the files it opened
// under the lock, and keeps seeing that one pair). Waits for a program that
// changes the directory; `settle` finishes a change cut short first, which
// needs the lock alone for a moment.
class SubjectReadLock {
public:
    SubjectReadLock(const SubjectPaths& paths, bool settle);
    ~SubjectReadLock();
    SubjectReadLock(const SubjectReadLock&) = delete;
    SubjectReadLock& operator=(const SubjectReadLock&) = delete;
    // False when a change cut short could not be settled; `problem` says why.
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

// Called with the subject's name when a program has to wait for another
// that holds the directory's lock, before it waits. certprep-bank says so
// on standard error; the screen programs leave it unset and wait quietly.
void setLockWaitNotice(std::function<void(const std::string& name)> notice);

// Finishes a change that a crash cut short after its journal was written,
// and throws away the temporary files of one cut short before. True when
// nothing was pending or the pair is settled, false with the reason when
// it cannot be (a journal the programs did not write is refused whole).
bool settleSubject(const SubjectPaths& paths, std::string* problem);
bool settleFilePair(const std::string& questionPath, const std::string& answerPath, std::string* problem);

// The journal and temporary files that a change cut short left beside the
// subject's files; empty when none.
std::vector<std::string> pendingChangeFiles(const SubjectPaths& paths);

// The journal beside a subject's files: while it exists, a change is under
// way, and settling finishes it.
std::string journalFor(const std::string& questionPath);
