// Name checks, case-insensitive matching and the password slot.
#include "files/data_files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/record_file.h"
#include "platform/whole_io.h"

bool isSafeBaseName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 32) return false;
    return true;
}

std::string resolveDataFile(const std::string& name) {
    struct stat st {};
    if (stat(name.c_str(), &st) == 0) return name;
    std::string found = name;
    if (DIR* dir = opendir(".")) {
        while (dirent* e = readdir(dir)) {
            if (strcasecmp(e->d_name, name.c_str()) == 0) {
                found = e->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

std::string whyUnreadable(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    return folder ? std::strerror(EISDIR) : "";
}

std::optional<std::string> readWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    // Sized once: a growing string would hold up to three times the file
    // while it moves to a larger buffer.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) out.reserve(static_cast<size_t>(info.st_size));
    char buf[65536];
    for (;;) {
        long long n = readAll(fd, buf, sizeof buf);
        if (n < 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buf) break;
    }
    ::close(fd);
    return out;
}

bool readFileIfThere(const std::string& path, std::string& out, std::string* problem) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        out.clear();
        return true;
    }
    auto content = readWholeFile(path);
    if (!content) {
        if (problem) *problem = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    out = std::move(*content);
    return true;
}

std::string readPasswordSlot(const std::string& path) {
    std::string slot(kPasswordSlotLength, '\0');
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return slot;
    // Whatever could not be read stays zero.
    readAll(fd, slot.data(), slot.size(), kPasswordSlotPosition - 1);
    ::close(fd);
    return slot;
}

bool writePasswordSlot(const std::string& path, const std::string& slot, std::string* problem) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (problem) *problem = std::strerror(errno);
        return false;
    }
    std::string bytes = slot.substr(0, kPasswordSlotLength);
    bytes.resize(kPasswordSlotLength, '\0');
    bool ok = writeWhole(fd, bytes, kPasswordSlotPosition - 1, problem);
    if (::close(fd) != 0 && ok) {
        if (problem) *problem = std::strerror(errno);
        ok = false;
    }
    return ok;
}
