// Record reads and writes with pread and pwrite, so that every record goes
// to disk at once and nothing is held in a buffer when the program ends.
#include "files/record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rounding.h"
#include "platform/whole_io.h"

bool writeWhole(int fd, std::string_view bytes, long long offset, std::string* problem) {
    struct stat st {};
    long long before = fstat(fd, &st) == 0 ? st.st_size : -1;
    size_t done = writeAll(fd, bytes, offset);
    if (done == bytes.size()) return true;
    if (problem) *problem = errno != 0 ? std::strerror(errno) : "nothing written";
    if (before >= 0 && offset + static_cast<long long>(done) > before) {
        if (ftruncate(fd, before) != 0) { /* the write error is the one reported */ }
    }
    return false;
}

bool RecordFile::open(const std::string& path, size_t recordLength) {
    close();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        faults_->raise("cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    fd_ = fd;
    recordLength_ = recordLength;
    path_ = path;
    return true;
}

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

long long RecordFile::lengthBytes() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
    return st.st_size;
}

long RecordFile::checkedNumber(double n, const char* what) {
    long r = toWhole(n);
    if (fd_ < 0) {
        faults_->raise(std::string(what) + " on a file that is not open");
        return 0;
    }
    if (r < 1) {
        faults_->raise(std::string("bad record number ") + std::to_string(r) + " in " + path_);
        return 0;
    }
    return r;
}

std::optional<std::string> RecordFile::read(double n) {
    long r = checkedNumber(n, "read");
    if (r == 0) return std::nullopt;
    std::string out(recordLength_, '\0');
    long long offset = static_cast<long long>(r - 1) * static_cast<long long>(recordLength_);
    // Past the end the rest stays zero.
    if (readAll(fd_, out.data(), out.size(), offset) < 0) {
        faults_->raise("cannot read " + path_ + ": " + std::strerror(errno));
        return std::nullopt;
    }
    return out;
}

bool RecordFile::write(double n, std::string_view record) {
    long r = checkedNumber(n, "write");
    if (r == 0) return false;
    long long offset = static_cast<long long>(r - 1) * static_cast<long long>(recordLength_);
    // Always one whole record: a short buffer is filled with zero bytes, so
    // the next record never starts inside this one.
    std::string bytes(record.substr(0, recordLength_));
    bytes.resize(recordLength_, '\0');
    std::string problem;
    if (!writeWhole(fd_, bytes, offset, &problem)) {
        faults_->raise("cannot write " + path_ + ": " + problem);
        return false;
    }
    return true;
}

std::optional<std::string> RecordFile::contents() const {
    if (fd_ < 0) return std::nullopt;
    std::string out(static_cast<size_t>(lengthBytes()), '\0');
    long long got = readAll(fd_, out.data(), out.size(), 0);
    if (got < 0) return std::nullopt;
    out.resize(static_cast<size_t>(got));
    return out;
}

RecordFile::Hold RecordFile::holdAlone() {
    if (fd_ < 0) return Hold::Taken;
    int locked;
    while ((locked = flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (locked != 0) return Hold::Taken;
    // The holder before may have removed the file between our open and
    // our lock: then this descriptor holds a file nobody else will find.
    struct stat mine {}, named {};
    if (fstat(fd_, &mine) != 0 || stat(path_.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
        mine.st_dev != named.st_dev)
        return Hold::Gone;
    return Hold::Held;
}

long RecordFile::wholeRecords() const {
    return recordLength_ == 0 ? 0 : static_cast<long>(lengthBytes() / static_cast<long long>(recordLength_));
}

std::optional<long> RecordFile::append(std::string_view record) {
    if (fd_ < 0) {
        faults_->raise("append to a file that is not open");
        return std::nullopt;
    }
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            faults_->raise("cannot lock " + path_ + ": " + std::strerror(errno));
            return std::nullopt;
        }
    }
    // A partial record left at the end (a crash of an older program) is
    // written over, as the record count has always dropped it.
    long number = wholeRecords() + 1;
    std::string problem;
    bool ok = writeWhole(fd_, record.substr(0, recordLength_),
                         static_cast<long long>(number - 1) * static_cast<long long>(recordLength_), &problem);
    flock(fd_, LOCK_UN);
    if (!ok) {
        faults_->raise("cannot write " + path_ + ": " + problem);
        return std::nullopt;
    }
    return number;
}
