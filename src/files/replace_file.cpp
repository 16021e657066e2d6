// Temporary file, flush, rename.
#include "files/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "files/record_file.h"
#include "platform/whole_io.h"

namespace {

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string randomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 source{std::random_device{}() ^ static_cast<unsigned long>(::getpid())};
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[source() % (sizeof kLetters - 1)];
    return suffix;
}

// O_EXCL refuses any name that is there, a link to elsewhere included, and
// O_NOFOLLOW says so again for file systems that would not; a name taken
// by chance just means another draw.
int createExclusively(const std::string& path, std::string* temp, std::string* problem) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = tempFilePrefix(path) + randomSuffix();
        int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0 && problem) *problem = "cannot write " + *temp + ": " + std::strerror(errno);
            return fd;
        }
    }
    if (problem) *problem = "cannot write a temporary file beside " + path + ": every name tried is taken";
    return -1;
}

}  // namespace

std::string tempFilePrefix(const std::string& path) { return path + ".tmp."; }

std::vector<std::string> tempFilesOf(const std::string& path) {
    std::string dir = directoryOf(path);
    std::string prefix = tempFilePrefix(path);
    std::string namePrefix = prefix.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > namePrefix.size() && name.compare(0, namePrefix.size(), namePrefix) == 0)
                found.push_back(path.rfind('/') == std::string::npos ? name : dir + "/" + name);
        }
        ::closedir(d);
    }
    return found;
}

std::optional<std::string> writeTempFile(const std::string& path, std::string_view bytes, std::string* problem) {
    std::string temp;
    int fd = createExclusively(path, &temp, problem);
    if (fd < 0) return std::nullopt;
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
        return std::nullopt;
    }
    return temp;
}

bool commitTempFile(const std::string& temp, const std::string& path, std::string* problem) {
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
    auto temp = writeTempFile(path, bytes, problem);
    if (!temp) return false;
    if (commitTempFile(*temp, path, problem)) return true;
    ::unlink(temp->c_str());
    return false;
}
