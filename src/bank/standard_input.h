// `-` as a file name: standard input for import. The importers read a file
// more than once (the encoding and the format are told from its start), and
// a pipe can be read only once, so standard input is first copied to a
// temporary file that goes away with this object.
#pragma once

#include <string>

class SpooledInput {
public:
    SpooledInput() = default;
    ~SpooledInput();
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;

    // Copies everything on file descriptor `fd` to a new temporary file;
    // false, with the reason, when that fails.
    bool spool(int fd, std::string* problem);
    // The temporary file's path; "" before spool() succeeded.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// How messages name standard input in place of the temporary file.
inline constexpr const char* kStandardInputName = "standard input";
