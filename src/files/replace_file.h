// Whole-file replacement that a crash or a full disk cannot leave half
// done: the new content goes to a temporary file beside the old one, is
// flushed to the disk, and only then takes the old file's name.
#pragma once

#include <string>
#include <string_view>

// The temporary file that stands beside `path` while it is being replaced.
std::string tempFileFor(const std::string& path);

// Writes and flushes `bytes` into tempFileFor(path). On failure the
// temporary file is removed and `problem` says why.
bool writeTempFile(const std::string& path, std::string_view bytes, std::string* problem);

// Gives the finished temporary file the name `path`. On failure the
// temporary file stays, for the caller to finish or remove.
bool commitTempFile(const std::string& path, std::string* problem);

// Both steps in one. A device or a pipe is written straight through.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* problem);

