// Temporary file, flush, rename.
#include "files/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/record_file.h"
#include "platform/whole_io.h"

std::string tempFileFor(const std::string& path) { return path + ".tmp"; }

bool writeTempFile(const std::string& path, std::string_view bytes, std::string* problem) {
    std::string temp = tempFileFor(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (problem) *problem = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    // The new file keeps the old one's permissions: a list shared by a
    // group must not turn private because a tool rewrote it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (::fchmod(fd, st.st_mode & 07777) != 0) { /* the default permissions will do */ }
    }
    std::string why;
    bool ok = writeWhole(fd, bytes, 0, &why);
    // Without the flush a crash after the rename could leave the new name
    // on a file whose content never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (problem) *problem = "cannot write " + temp + ": " + why;
    }
    return ok;
}

bool commitTempFile(const std::string& path, std::string* problem) {
    std::string temp = tempFileFor(path);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        if (problem) *problem = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// A device or a pipe (/dev/stdout, a named pipe) cannot be replaced by a
// rename, and must not be: renaming over /dev/null would put a plain file
// in its place. Such a target takes the bytes as they come.
bool isSpecialFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool writeStraight(const std::string& path, std::string_view bytes, std::string* problem) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    size_t done = fd >= 0 ? writeAll(fd, bytes) : 0;
    int error = errno;
    bool ok = fd >= 0 && done == bytes.size();
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok && problem) *problem = "cannot write " + path + ": " + std::strerror(error);
    return ok;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string* problem) {
    if (isSpecialFile(path)) return writeStraight(path, bytes, problem);
    if (!writeTempFile(path, bytes, problem)) return false;
    if (commitTempFile(path, problem)) return true;
    ::unlink(tempFileFor(path).c_str());
    return false;
}

