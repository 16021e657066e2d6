// Synced record writes and replacement through temporary files.
//
// The pair replacement runs in this order:
//   1. write the new question file under its pending name, sync it;
//   2. write the new answer file under its pending name, sync it;
//      sync the directory, so both pending files are whole on disk;
//   3. rename the pending question file over the question file: from this
//      moment the new pair is the one that counts;
//   4. rename the pending answer file over the answer file, sync the
//      directory.
// A crash before step 3 leaves the pending question file behind: the old
// pair is intact and settling removes the pending files (the answer file
// first, so that a crash while removing never looks like step 3 done). A
// crash between steps 3 and 4 leaves a pending answer file alone: it is
// whole, and settling completes step 4.
#include "files/safe_replace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/record_file.h"

namespace {

bool fail(std::string* problem, const std::string& what) {
    if (problem) *problem = what + ": " + std::strerror(errno);
    return false;
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The file a name stands for: a symbolic link is replaced by its target.
std::string targetOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return path;
    return real;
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

// Writes a whole new file under `path` with the permissions of `like`
// (when that exists) and syncs it.
bool writeNewFile(const std::string& path, std::string_view bytes, const std::string& like, std::string* problem) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(problem, "cannot create " + path);
    struct stat st {};
    if (stat(like.c_str(), &st) == 0) {
        if (fchmod(fd, st.st_mode & 07777) != 0) { /* the default permissions will do */ }
    }
    std::string why;
    bool ok = writeWhole(fd, bytes, 0, &why);
    if (!ok && problem) *problem = "cannot write " + path + ": " + why;
    if (ok && fsync(fd) != 0) ok = fail(problem, "cannot sync " + path);
    if (::close(fd) != 0 && ok) ok = fail(problem, "cannot write " + path);
    return ok;
}

void removeIfThere(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) { /* settling reports what is left */ }
}

}  // namespace

std::string pendingName(const std::string& path) { return path + ".new"; }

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

bool replaceFile(const std::string& path, std::string_view bytes, std::string* problem) {
    std::string target = targetOf(path);
    std::string pending = pendingName(target);
    if (!writeNewFile(pending, bytes, target, problem)) {
        removeIfThere(pending);
        return false;
    }
    if (::rename(pending.c_str(), target.c_str()) != 0) {
        fail(problem, "cannot replace " + target);
        removeIfThere(pending);
        return false;
    }
    return syncDirectory(target, problem);
}

bool replaceFilePair(const std::string& questionPath, std::string_view questionBytes,
                     const std::string& answerPath, std::string_view answerBytes, std::string* problem) {
    if (!settleFilePair(questionPath, answerPath, problem)) return false;
    std::string question = targetOf(questionPath), answer = targetOf(answerPath);
    std::string questionPending = pendingName(question), answerPending = pendingName(answer);
    auto abandon = [&] {
        removeIfThere(answerPending);
        removeIfThere(questionPending);
        return false;
    };
    if (!writeNewFile(questionPending, questionBytes, question, problem)) return abandon();
    if (!writeNewFile(answerPending, answerBytes, answer, problem)) return abandon();
    if (!syncDirectory(question, problem) || !syncDirectory(answer, problem)) return abandon();
    if (::rename(questionPending.c_str(), question.c_str()) != 0) {
        fail(problem, "cannot replace " + question);
        return abandon();
    }
    if (::rename(answerPending.c_str(), answer.c_str()) != 0) {
        // Past the point of no return: the pending answer file stays, and
        // the next settling puts it in place.
        return fail(problem, "cannot replace " + answer);
    }
    return syncDirectory(question, problem) && syncDirectory(answer, problem);
}

bool settleFilePair(const std::string& questionPath, const std::string& answerPath, std::string* problem) {
    std::string question = targetOf(questionPath), answer = targetOf(answerPath);
    std::string questionPending = pendingName(question), answerPending = pendingName(answer);
    if (exists(questionPending)) {
        if (::unlink(answerPending.c_str()) != 0 && errno != ENOENT)
            return fail(problem, "cannot remove " + answerPending);
        if (::unlink(questionPending.c_str()) != 0) return fail(problem, "cannot remove " + questionPending);
        return syncDirectory(question, problem);
    }
    if (exists(answerPending)) {
        if (::rename(answerPending.c_str(), answer.c_str()) != 0) return fail(problem, "cannot replace " + answer);
        return syncDirectory(answer, problem);
    }
    return true;
}
