// Synced record writes and the pair replacement.
//
// The pair replacement runs in this order, each new file first written
// whole under its temporary name (tempFileFor) and flushed:
//   1. the new question file, as a temporary file;
//   2. the new answer file, as a temporary file; then the directory is
//      synced, so both temporary files are whole on disk;
//   3. the question file's temporary file is renamed over it: from this
//      moment the new pair is the one that counts;
//   4. the answer file's temporary file is renamed over it, and the
//      directory synced.
// A crash before step 3 leaves the question file's temporary file behind:
// the old pair is intact, and settling removes the temporary files (the
// answer file's first, so that a crash while removing never looks like
// step 3 done). A crash between steps 3 and 4 leaves the answer file's
// temporary file alone: it is whole, and settling completes step 4.
#include "files/safe_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/record_file.h"
#include "files/replace_file.h"

namespace {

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

}  // namespace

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

bool replaceFilePair(const std::string& questionPath, std::string_view questionBytes,
                     const std::string& answerPath, std::string_view answerBytes, std::string* problem) {
    if (!settleFilePair(questionPath, answerPath, problem)) return false;
    auto abandon = [&] {
        removeUnlessGone(tempFileFor(answerPath), nullptr);
        removeUnlessGone(tempFileFor(questionPath), nullptr);
        return false;
    };
    if (!writeTempFile(questionPath, questionBytes, problem)) return abandon();
    if (!writeTempFile(answerPath, answerBytes, problem)) return abandon();
    if (!syncDirectory(questionPath, problem) || !syncDirectory(answerPath, problem)) return abandon();
    if (!commitTempFile(questionPath, problem)) return abandon();
    // Past the point of no return: should this rename fail, the answer
    // file's temporary file stays, and the next settling puts it in place.
    if (!commitTempFile(answerPath, problem)) return false;
    return syncDirectory(questionPath, problem) && syncDirectory(answerPath, problem);
}

bool settleFilePair(const std::string& questionPath, const std::string& answerPath, std::string* problem) {
    if (exists(tempFileFor(questionPath))) {
        return removeUnlessGone(tempFileFor(answerPath), problem) &&
               removeUnlessGone(tempFileFor(questionPath), problem) && syncDirectory(questionPath, problem);
    }
    if (exists(tempFileFor(answerPath)))
        return commitTempFile(answerPath, problem) && syncDirectory(answerPath, problem);
    return true;
}
