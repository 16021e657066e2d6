// Standard input copied to a temporary file, a piece at a time, so that a
// bank of any size takes no more memory than one piece.
#include "bank/standard_input.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// path_ is set as soon as the temporary file exists, so the file is removed even when spool()
// failed partway.
SpooledInput::~SpooledInput() {
    if (!path_.empty()) unlink(path_.c_str());
}

bool SpooledInput::spool(int fd, std::string* problem) {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and not empty; mkstemp replaces the XXXXXX and creates a
    // file with a new name.
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/certprep-bank-stdin.XXXXXX";
    int out = mkstemp(name.data());
    if (out < 0) {
        *problem = "cannot keep standard input in " + name + ": " + std::strerror(errno);
        return false;
    }
    path_ = name;
    char piece[1 << 16];
    for (;;) {
        // The 64 KiB piece on the stack is all the memory a copy takes, whatever the input's size.
        ssize_t n = read(fd, piece, sizeof piece);
        if (n == 0) break;
        // A read interrupted by a signal is tried again rather than treated as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *problem = std::string("cannot read standard input: ") + std::strerror(errno);
            close(out);
            return false;
        }
        // write may take only part of the piece, so the rest is written until the whole piece is
        // out.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, piece + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                *problem = "cannot keep standard input in " + name + ": " + std::strerror(errno);
                close(out);
                return false;
            }
            done += w;
        }
    }
    // The close is checked because an error in writing can first be reported when the file is
    // closed.
    if (close(out) != 0) {
        *problem = "cannot keep standard input in " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
