// The one loop around read(2) and write(2) that every file of the programs
// goes through.
#include "platform/whole_io.h"

#include <cerrno>
#include <unistd.h>

size_t writeAll(int fd, std::string_view bytes, long long offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        const char* from = bytes.data() + done;
        size_t left = bytes.size() - done;
        // A negative offset uses the file position; otherwise each retry goes to offset + done,
        // e.g. offset 100 after 40 bytes resumes at 140.
        ssize_t n = offset < 0 ? ::write(fd, from, left) : ::pwrite(fd, from, left, offset + static_cast<long long>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write returning 0 leaves errno unset, so it is cleared and callers never see a
            // stale error.
            if (n == 0) errno = 0;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

long long readAll(int fd, char* data, size_t size, long long offset) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = offset < 0 ? ::read(fd, data + done, size - done)
                               : ::pread(fd, data + done, size - done, offset + static_cast<long long>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // End of file returns the shorter count read so far, never -1.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long long>(done);
}
