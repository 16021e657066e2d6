// Temporary file, flush, rename.
#include "files/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "files/record_file.h"

std::string tempFileFor(const std::string& path) { return path + ".tmp"; }

bool writeTempFile(const std::string& path, std::string_view bytes, std::string* problem) {
    std::string temp = tempFileFor(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (problem) *problem = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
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

bool replaceFile(const std::string& path, std::string_view bytes, std::string* problem) {
    if (!writeTempFile(path, bytes, problem)) return false;
    if (commitTempFile(path, problem)) return true;
    ::unlink(tempFileFor(path).c_str());
    return false;
}
