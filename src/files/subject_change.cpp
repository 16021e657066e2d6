// The lock, the journal and the transaction over a subject's files.
//
// Every change is written out in full where it cannot be mistaken for the
// files themselves, then named in a journal, and only then carried out:
//   1. each changed member is written whole under a temporary name and
//      synced;
//   2. the journal, naming those temporary files (and any member to
//      remove), is written under a temporary name, synced, and renamed to
//      journalFor(question file): from this moment the change counts;
//   3. the temporary files are renamed over the members, in the order the
//      journal names them, and the directory synced;
//   4. the journal is removed.
// A crash before step 2 leaves only temporary files, which settling
// removes: the old files stand. A crash after it leaves the journal, and
// settling carries out step 3 again, which comes to the same whether or
// not it had been done. Files are only ever replaced by a rename, never
// written in place, so a reader that opened the pair under the lock goes
// on reading that pair however the files change after it.
//
// All of it happens under flock on the data directory: exclusive for a
// change and for settling, shared for readers.
#include "files/subject_change.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/data_files.h"
#include "files/limits.h"
#include "files/record_file.h"
#include "files/records.h"
#include "files/replace_file.h"
#include "files/test_pause.h"
#include "platform/whole_io.h"

namespace {

const std::string kJournalMark = "certprep pair journal\n";
// A journal names a few temporary files, or holds two records; anything
// larger is none of ours.
constexpr long long kMaxJournalBytes = 16384;

std::function<void(const std::string&)>& waitNotice() {
    static std::function<void(const std::string&)> notice;
    return notice;
}

bool fail(std::string* problem, const std::string& what) {
    if (problem) *problem = what + ": " + std::strerror(errno);
    return false;
}

bool refuse(std::string* problem, const std::string& what) {
    if (problem) *problem = what;
    return false;
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new name or a removed one lasts only once its directory is synced.
bool syncDirectory(const std::string& path, std::string* problem) {
    std::string dir = directoryOf(path);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(problem, "cannot open " + dir);
    bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
    if (!ok) fail(problem, "cannot sync " + dir);
    ::close(fd);
    return ok;
}

bool removeUnlessGone(const std::string& path, std::string* problem) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    return fail(problem, "cannot remove " + path);
}

// flock on the data directory. A directory that cannot be opened for
// reading cannot be locked either; the work goes on, as it did before
// locks. A lock that is taken says so through the wait notice first, then
// blocks until it is free.
class DirectoryLock {
public:
    DirectoryLock(const SubjectPaths& paths, int mode) {
        fd_ = ::open(directoryOf(paths.path[kQuestionFile]).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        if (flock(fd_, mode | LOCK_NB) == 0) return;
        if (errno == EWOULDBLOCK && waitNotice()) waitNotice()(paths.name);
        relock(mode);
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Changes a shared lock to an exclusive one or back; blocks meanwhile.
    void relock(int mode) {
        if (fd_ >= 0)
            while (flock(fd_, mode) != 0 && errno == EINTR) {}
    }
    // Hands the descriptor over, lock and all.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

struct JournalEntry {
    SubjectMember member;
    std::string temp;  // the new content; "" when the member is removed
};

struct Journal {
    enum class Kind { Records, Files } kind = Kind::Files;
    long n = 0;                                 // Records: which record
    std::string questionRecord, answerRecord;   // Records: their new bytes
    std::vector<JournalEntry> entries;          // Files
};

std::string encodeJournal(const Journal& j, const SubjectPaths& paths) {
    std::string text = kJournalMark + "files\n";
    for (const JournalEntry& e : j.entries) text += (e.temp.empty() ? "gone " + paths.path[e.member] : e.temp) + "\n";
    return text;
}

// Which member `line` names: a temporary file of one (in the same
// directory: nothing after the prefix may lead elsewhere) or "gone" and a
// member. False for anything else.
bool decodeEntry(const std::string& line, const SubjectPaths& paths, JournalEntry* e) {
    for (size_t m = 0; m < kSubjectMembers; ++m) {
        const std::string& path = paths.path[m];
        if (path.empty()) continue;
        std::string prefix = tempFilePrefix(path);
        if (line.size() > prefix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
            line.find('/', prefix.size()) == std::string::npos) {
            *e = {static_cast<SubjectMember>(m), line};
            return true;
        }
        if (line == "gone " + path) {
            *e = {static_cast<SubjectMember>(m), ""};
            return true;
        }
    }
    return false;
}

// Only what this program writes is taken: a journal that names any file but
// the subject's own members and their temporary files is refused.
bool decodeJournal(const std::string& bytes, const SubjectPaths& paths, Journal* j) {
    if (bytes.compare(0, kJournalMark.size(), kJournalMark) != 0) return false;
    std::string rest = bytes.substr(kJournalMark.size());
    auto line = rest.find('\n');
    if (line == std::string::npos) return false;
    std::string head = rest.substr(0, line);
    std::string body = rest.substr(line + 1);
    if (head.compare(0, 7, "record ") == 0) {
        // Written by earlier versions, which changed one record in place.
        const size_t q = QuestionRecord::kLength, a = AnswerRecord::kLength;
        std::string digits = head.substr(7);
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        j->kind = Journal::Kind::Records;
        j->n = std::stol(digits);
        if (j->n < 1 || body.size() != q + a) return false;
        j->questionRecord = body.substr(0, q);
        j->answerRecord = body.substr(q);
        return true;
    }
    if (head != "files" || body.empty() || body.back() != '\n') return false;
    j->kind = Journal::Kind::Files;
    for (size_t start = 0; start < body.size();) {
        size_t end = body.find('\n', start);
        JournalEntry e;
        if (!decodeEntry(body.substr(start, end - start), paths, &e)) return false;
        j->entries.push_back(e);
        start = end + 1;
    }
    return !j->entries.empty();
}

// The journal's bytes, if it is one: a small regular file, opened without
// following a link and without waiting on a pipe.
bool readJournal(const std::string& path, std::string* bytes, std::string* why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ELOOP ? "a link" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) *why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) *why = "no regular file", ok = false;
    else if (st.st_size > kMaxJournalBytes) *why = std::to_string(st.st_size) + " bytes, too large", ok = false;
    if (ok) {
        bytes->assign(static_cast<size_t>(st.st_size), '\0');
        long long got = readAll(fd, bytes->data(), bytes->size(), 0);
        if (got < 0) *why = std::strerror(errno), ok = false;
        else bytes->resize(static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}

long long sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// What a journal would do must stay within the subject: a record at most
// one past the last (and within a subject's 1000), temporary files that are
// plain files, never links to elsewhere.
bool withinBounds(const Journal& j, const SubjectPaths& paths, std::string* why) {
    if (j.kind == Journal::Kind::Records) {
        long count = static_cast<long>(sizeOf(paths.path[kQuestionFile]) / QuestionRecord::kLength);
        if (j.n > count + 1 || j.n > kMaxQuestions) {
            *why = "it names record " + std::to_string(j.n) + " of a subject of " + std::to_string(count);
            return false;
        }
        return true;
    }
    for (const JournalEntry& e : j.entries) {
        struct stat st {};
        if (e.temp.empty() || lstat(e.temp.c_str(), &st) != 0) continue;  // gone: renamed already
        if (!S_ISREG(st.st_mode)) {
            *why = e.temp + " is no plain file";
            return false;
        }
    }
    return true;
}

bool writeRecordSynced(const std::string& path, size_t recordLength, long n, std::string_view record,
                       std::string* problem) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(problem, "cannot open " + path);
    long long offset = static_cast<long long>(n - 1) * static_cast<long long>(recordLength);
    std::string why;
    bool ok = writeWhole(fd, record.substr(0, recordLength), offset, &why);
    if (!ok && problem) *problem = "cannot write " + path + ": " + why;
    if (ok && fsync(fd) != 0) ok = fail(problem, "cannot sync " + path);
    if (::close(fd) != 0 && ok) ok = fail(problem, "cannot write " + path);
    return ok && syncDirectory(path, problem);
}

bool carryOut(const Journal& j, const SubjectPaths& paths, std::string* problem) {
    if (j.kind == Journal::Kind::Records)
        return writeRecordSynced(paths.path[kAnswerFile], AnswerRecord::kLength, j.n, j.answerRecord, problem) &&
               writeRecordSynced(paths.path[kQuestionFile], QuestionRecord::kLength, j.n, j.questionRecord, problem);
    for (const JournalEntry& e : j.entries) {
        const std::string& path = paths.path[e.member];
        if (e.temp.empty()) {
            if (!removeUnlessGone(path, problem)) return false;
        } else if (exists(e.temp) && !commitTempFile(e.temp, path, problem)) {  // gone: renamed already
            return false;
        }
    }
    return syncDirectory(paths.path[kQuestionFile], problem);
}

bool finish(const SubjectPaths& paths, std::string* problem) {
    const std::string journal = journalFor(paths.path[kQuestionFile]);
    return removeUnlessGone(journal, problem) && syncDirectory(journal, problem);
}

bool writeJournal(const Journal& j, const SubjectPaths& paths, std::string* problem) {
    std::string path = journalFor(paths.path[kQuestionFile]);
    auto temp = writeTempFile(path, encodeJournal(j, paths), problem);
    if (!temp) return false;
    if (!commitTempFile(*temp, path, problem)) {
        ::unlink(temp->c_str());
        return false;
    }
    return syncDirectory(path, problem);
}

std::vector<std::string> leftTempFiles(const SubjectPaths& paths) {
    std::vector<std::string> left;
    for (const std::string& path :
         {paths.path[kQuestionFile], paths.path[kAnswerFile], journalFor(paths.path[kQuestionFile])})
        for (std::string& temp : tempFilesOf(path)) left.push_back(std::move(temp));
    return left;
}

bool settleLocked(const SubjectPaths& paths, std::string* problem) {
    const std::string journal = journalFor(paths.path[kQuestionFile]);
    if (exists(journal)) {
        std::string bytes, why;
        Journal j;
        bool ours = readJournal(journal, &bytes, &why);
        if (ours && !decodeJournal(bytes, paths, &j)) ours = false, why = "not written by these programs";
        if (ours && !withinBounds(j, paths, &why)) ours = false;
        if (!ours)
            return refuse(problem, journal + " is no journal of a change of " + paths.path[kQuestionFile] + " and " +
                                       paths.path[kAnswerFile] + " (" + why + "); move it away to use the subject");
        if (!carryOut(j, paths, problem)) {
            if (problem) *problem = "cannot finish the change in " + journal + ": " + *problem;
            return false;
        }
        if (!finish(paths, problem)) return false;
    }
    std::vector<std::string> left = leftTempFiles(paths);
    // The list is only ever written under the lock, so a temporary file of
    // it is what a crash left.
    for (std::string& temp : tempFilesOf(paths.path[kListFile])) left.push_back(std::move(temp));
    for (const std::string& temp : left)
        if (!removeUnlessGone(temp, problem)) return false;
    return left.empty() || syncDirectory(paths.path[kQuestionFile], problem);
}

bool pending(const SubjectPaths& paths) {
    return exists(journalFor(paths.path[kQuestionFile])) || !leftTempFiles(paths).empty() ||
           !tempFilesOf(paths.path[kListFile]).empty();
}

// A missing member reads as nullopt; one that is there and cannot be read
// is a problem, never taken for a missing one.
bool readMembers(const SubjectPaths& paths, SubjectContents* contents, std::string* problem) {
    for (size_t m = 0; m < kSubjectMembers; ++m) {
        contents->file[m].reset();
        if (!paths.used[m]) continue;
        std::string bytes;
        if (!readFileIfThere(paths.path[m], bytes, problem)) return false;
        if (exists(paths.path[m])) contents->file[m] = std::move(bytes);
    }
    return true;
}

}  // namespace

SubjectPaths SubjectPaths::of(const std::string& baseName) {
    SubjectPaths p = ofPair(resolveDataFile(baseName + ".que"), resolveDataFile(baseName + ".ans"));
    p.name = baseName;
    return p;
}

SubjectPaths SubjectPaths::ofPair(const std::string& questionPath, const std::string& answerPath) {
    SubjectPaths p;
    p.path[kQuestionFile] = questionPath;
    p.path[kAnswerFile] = answerPath;
    std::string dir = directoryOf(questionPath);
    p.path[kListFile] = questionPath.find('/') == std::string::npos ? resolveDataFile(kSubjectListFile)
                                                                    : dir + "/" + kSubjectListFile;
    std::string base = questionPath.substr(questionPath.rfind('/') == std::string::npos ? 0 : questionPath.rfind('/') + 1);
    p.name = base.substr(0, base.rfind('.'));
    return p;
}

SubjectPaths SubjectPaths::ofList() {
    // The list's transaction has a journal name of its own, never carried
    // out: a change of one file alone is a single rename.
    SubjectPaths p = ofPair(std::string(kSubjectListFile) + ".que", std::string(kSubjectListFile) + ".ans");
    p.name = kSubjectListFile;
    p.used = {false, false, true};
    return p;
}

std::string journalFor(const std::string& questionPath) { return questionPath + ".jnl"; }

void setLockWaitNotice(std::function<void(const std::string& name)> notice) { waitNotice() = std::move(notice); }

bool changeSubject(const SubjectPaths& paths, const SubjectChange& change, std::string* problem) {
    DirectoryLock lock(paths, LOCK_EX);
    if (!settleLocked(paths, problem)) return false;
    SubjectContents before;
    if (!readMembers(paths, &before, problem)) return false;
    pauseForRaceTests();
    SubjectContents after = before;
    std::string refusal;
    if (!change(after, &refusal)) return refuse(problem, refusal);

    Journal j;
    auto abandon = [&] {
        for (const JournalEntry& e : j.entries)
            if (!e.temp.empty()) ::unlink(e.temp.c_str());
        return false;
    };
    for (size_t m = 0; m < kSubjectMembers; ++m) {
        if (!paths.used[m] || after.file[m] == before.file[m]) continue;
        auto member = static_cast<SubjectMember>(m);
        if (!after.file[m]) {
            j.entries.push_back({member, ""});
            continue;
        }
        auto temp = writeTempFile(paths.path[m], *after.file[m], problem);
        if (!temp) return abandon();
        j.entries.push_back({member, *temp});
    }
    if (j.entries.empty()) return true;
    if (!syncDirectory(paths.path[kQuestionFile], problem)) return abandon();
    if (j.entries.size() == 1 && !j.entries[0].temp.empty()) {
        // One file alone changes with its rename; no journal is needed.
        if (!commitTempFile(j.entries[0].temp, paths.path[j.entries[0].member], problem)) return abandon();
        return syncDirectory(paths.path[kQuestionFile], problem);
    }
    if (!writeJournal(j, paths, problem)) return abandon();
    // Past the point of no return: should a rename fail, the journal stays,
    // and the next settling finishes the change.
    return carryOut(j, paths, problem) && finish(paths, problem);
}

SubjectReadLock::SubjectReadLock(const SubjectPaths& paths, bool settle) {
    DirectoryLock lock(paths, LOCK_SH);
    if (settle && pending(paths)) {
        lock.relock(LOCK_EX);
        settleLocked(paths, &problem_);
        lock.relock(LOCK_SH);
    }
    fd_ = lock.release();
}

SubjectReadLock::~SubjectReadLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool readSubject(const SubjectPaths& paths, SubjectContents* contents, std::string* problem) {
    SubjectReadLock lock(paths, true);
    if (!lock.ok()) return refuse(problem, lock.problem());
    return readMembers(paths, contents, problem);
}

bool settleSubject(const SubjectPaths& paths, std::string* problem) {
    DirectoryLock lock(paths, LOCK_EX);
    return settleLocked(paths, problem);
}

bool settleFilePair(const std::string& questionPath, const std::string& answerPath, std::string* problem) {
    return settleSubject(SubjectPaths::ofPair(questionPath, answerPath), problem);
}

std::vector<std::string> pendingChangeFiles(const SubjectPaths& paths) {
    std::vector<std::string> left;
    std::string journal = journalFor(paths.path[kQuestionFile]);
    if (exists(journal)) left.push_back(journal);
    for (std::string& temp : leftTempFiles(paths)) left.push_back(std::move(temp));
    return left;
}
