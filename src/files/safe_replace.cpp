// Synced record writes, the pair journal and the pair replacement.
//
// Every change of a pair is written out in full where it cannot be
// mistaken for the pair itself, then named in a journal, and only then
// carried out:
//   1. a change of one question writes its two new records into the
//      journal itself; a replacement of both files writes each new file
//      whole under a temporary name and syncs them;
//   2. the journal is written under a temporary name, synced, and renamed
//      to journalFor(question file): from this moment the change counts;
//   3. the change is carried out (the records written in place, or the
//      temporary files renamed over the pair) and synced;
//   4. the journal is removed.
// A crash before step 2 leaves only temporary files, which settling
// removes: the old pair stands. A crash after it leaves the journal, and
// settling carries out step 3 again, which comes to the same whether or
// not it had been done. Changes and settling hold a lock on the directory,
// so one program never removes the temporary files of another's change.
#include "files/safe_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/data_files.h"
#include "files/record_file.h"
#include "files/records.h"
#include "files/replace_file.h"

namespace {

const std::string kJournalMark = "certprep pair journal\n";

bool fail(std::string* problem, const std::string& what) {
    if (problem) *problem = what + ": " + std::strerror(errno);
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

// Held while a pair is changed or settled. A directory that cannot be
// opened for reading cannot be locked either; the change goes on, as it
// did before locks.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& path) {
        fd_ = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_ = -1;
};

struct Journal {
    enum class Kind { Records, Files } kind = Kind::Records;
    long n = 0;                                 // Records: which record
    std::string questionRecord, answerRecord;   // Records: their new bytes
    std::string questionTemp, answerTemp;       // Files: the new files
};

std::string encodeJournal(const Journal& j) {
    if (j.kind == Journal::Kind::Records)
        return kJournalMark + "record " + std::to_string(j.n) + "\n" + j.questionRecord + j.answerRecord;
    return kJournalMark + "files\n" + j.questionTemp + "\n" + j.answerTemp + "\n";
}

// Only what this program writes is taken: a journal that names any file but
// the pair's own temporary files is refused, never carried out.
bool decodeJournal(const std::string& bytes, const std::string& questionPath, const std::string& answerPath,
                   Journal* j) {
    if (bytes.compare(0, kJournalMark.size(), kJournalMark) != 0) return false;
    std::string rest = bytes.substr(kJournalMark.size());
    auto line = rest.find('\n');
    if (line == std::string::npos) return false;
    std::string head = rest.substr(0, line);
    std::string body = rest.substr(line + 1);
    if (head.compare(0, 7, "record ") == 0) {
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
    if (head != "files") return false;
    auto first = body.find('\n');
    if (first == std::string::npos || body.back() != '\n') return false;
    j->kind = Journal::Kind::Files;
    j->questionTemp = body.substr(0, first);
    j->answerTemp = body.substr(first + 1, body.size() - first - 2);
    auto isTempOf = [](const std::string& temp, const std::string& path) {
        std::string prefix = tempFilePrefix(path);
        return temp.size() > prefix.size() && temp.compare(0, prefix.size(), prefix) == 0 &&
               temp.find_first_of("/\n", prefix.size()) == std::string::npos;
    };
    return isTempOf(j->questionTemp, questionPath) && isTempOf(j->answerTemp, answerPath);
}

bool carryOut(const Journal& j, const std::string& questionPath, const std::string& answerPath, std::string* problem) {
    if (j.kind == Journal::Kind::Records)
        return writeRecordSynced(answerPath, AnswerRecord::kLength, j.n, j.answerRecord, problem) &&
               writeRecordSynced(questionPath, QuestionRecord::kLength, j.n, j.questionRecord, problem);
    // A temporary file that is gone was renamed already.
    if (exists(j.questionTemp) && !commitTempFile(j.questionTemp, questionPath, problem)) return false;
    if (exists(j.answerTemp) && !commitTempFile(j.answerTemp, answerPath, problem)) return false;
    return syncDirectory(questionPath, problem);
}

bool finish(const std::string& questionPath, std::string* problem) {
    return removeUnlessGone(journalFor(questionPath), problem) && syncDirectory(questionPath, problem);
}

bool writeJournal(const Journal& j, const std::string& questionPath, std::string* problem) {
    std::string path = journalFor(questionPath);
    auto temp = writeTempFile(path, encodeJournal(j), problem);
    if (!temp) return false;
    if (!commitTempFile(*temp, path, problem)) {
        ::unlink(temp->c_str());
        return false;
    }
    return syncDirectory(path, problem);
}

bool settleLocked(const std::string& questionPath, const std::string& answerPath, std::string* problem) {
    std::string journal = journalFor(questionPath);
    if (exists(journal)) {
        std::string bytes;
        if (!readFileIfThere(journal, bytes, problem)) return false;
        Journal j;
        if (!decodeJournal(bytes, questionPath, answerPath, &j)) {
            if (problem) *problem = journal + " is no journal of a change of " + questionPath + " and " + answerPath +
                                    "; move it away to use the subject";
            return false;
        }
        if (!carryOut(j, questionPath, answerPath, problem)) {
            if (problem) *problem = "cannot finish the change in " + journal + ": " + *problem;
            return false;
        }
        if (!finish(questionPath, problem)) return false;
    }
    bool removed = false;
    for (const std::string& path : {questionPath, answerPath, journal})
        for (const std::string& temp : tempFilesOf(path)) {
            if (!removeUnlessGone(temp, problem)) return false;
            removed = true;
        }
    return !removed || syncDirectory(questionPath, problem);
}

long long sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace

std::string journalFor(const std::string& questionPath) { return questionPath + ".jnl"; }

bool writeRecordSynced(const std::string& path, size_t recordLength, long n, std::string_view record,
                       std::string* problem) {
    bool created = !exists(path);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail(problem, "cannot open " + path);
    long long offset = static_cast<long long>(n - 1) * static_cast<long long>(recordLength);
    std::string why;
    bool ok = writeWhole(fd, record.substr(0, recordLength), offset, &why);
    if (!ok && problem) *problem = "cannot write " + path + ": " + why;
    if (ok && fsync(fd) != 0) ok = fail(problem, "cannot sync " + path);
    if (::close(fd) != 0 && ok) ok = fail(problem, "cannot write " + path);
    if (ok && created) ok = syncDirectory(path, problem);
    return ok;
}

bool replaceRecordPair(const std::string& questionPath, const std::string& answerPath, long n,
                       std::string_view questionRecord, std::string_view answerRecord, std::string* problem) {
    DirectoryLock lock(questionPath);
    if (!settleLocked(questionPath, answerPath, problem)) return false;
    Journal j;
    j.n = n;
    j.questionRecord = std::string(questionRecord.substr(0, QuestionRecord::kLength));
    j.questionRecord.resize(QuestionRecord::kLength, '\0');
    j.answerRecord = std::string(answerRecord.substr(0, AnswerRecord::kLength));
    j.answerRecord.resize(AnswerRecord::kLength, '\0');
    long long questionSize = sizeOf(questionPath), answerSize = sizeOf(answerPath);
    if (!writeJournal(j, questionPath, problem)) return false;
    if (carryOut(j, questionPath, answerPath, problem)) return finish(questionPath, problem);
    // An added question that found no room is taken back from both files;
    // a record changed in place stays in the journal for the next settling.
    long long end = static_cast<long long>(n - 1) * static_cast<long long>(QuestionRecord::kLength);
    if (end >= questionSize && ::truncate(questionPath.c_str(), questionSize) == 0 &&
        ::truncate(answerPath.c_str(), answerSize) == 0)
        finish(questionPath, nullptr);
    return false;
}

bool replaceFilePair(const std::string& questionPath, std::string_view questionBytes,
                     const std::string& answerPath, std::string_view answerBytes, std::string* problem) {
    DirectoryLock lock(questionPath);
    if (!settleLocked(questionPath, answerPath, problem)) return false;
    Journal j;
    j.kind = Journal::Kind::Files;
    auto abandon = [&] {
        if (!j.questionTemp.empty()) ::unlink(j.questionTemp.c_str());
        if (!j.answerTemp.empty()) ::unlink(j.answerTemp.c_str());
        return false;
    };
    auto questionTemp = writeTempFile(questionPath, questionBytes, problem);
    if (!questionTemp) return false;
    j.questionTemp = *questionTemp;
    auto answerTemp = writeTempFile(answerPath, answerBytes, problem);
    if (!answerTemp) return abandon();
    j.answerTemp = *answerTemp;
    if (!syncDirectory(questionPath, problem) || !syncDirectory(answerPath, problem)) return abandon();
    if (!writeJournal(j, questionPath, problem)) return abandon();
    // Past the point of no return: should a rename fail, the journal stays,
    // and the next settling finishes the change.
    return carryOut(j, questionPath, answerPath, problem) && syncDirectory(answerPath, problem) &&
           finish(questionPath, problem);
}

bool settleFilePair(const std::string& questionPath, const std::string& answerPath, std::string* problem) {
    DirectoryLock lock(questionPath);
    return settleLocked(questionPath, answerPath, problem);
}

std::vector<std::string> pendingChangeFiles(const std::string& questionPath, const std::string& answerPath) {
    std::vector<std::string> left;
    std::string journal = journalFor(questionPath);
    if (exists(journal)) left.push_back(journal);
    for (const std::string& path : {questionPath, answerPath, journal})
        for (std::string& temp : tempFilesOf(path)) left.push_back(std::move(temp));
    return left;
}
