// Whole-file replacement that a crash or a full disk cannot leave half
// done: the new content goes to a temporary file beside the old one, is
// flushed to the disk, and only then takes the old file's name.
//
// A temporary file is always a new file of a name nobody could have
// foreseen (`path` + ".tmp." + six random characters), created exclusively,
// so that a link planted beside a data file can never redirect a write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What every temporary file of `path` begins with.
std::string tempFilePrefix(const std::string& path);
// The temporary files of `path` that lie beside it now: what a write cut
// short by a crash leaves, found by their pattern.
std::vector<std::string> tempFilesOf(const std::string& path);

// Writes and flushes `bytes` into a new temporary file of `path`, taking
// over the old file's permissions. Gives its name; on failure nothing is
// left and `problem` says why.
std::optional<std::string> writeTempFile(const std::string& path, std::string_view bytes, std::string* problem);

// Gives the finished temporary file `temp` the name `path`. On failure the
// temporary file stays, for the caller to finish or remove.
bool commitTempFile(const std::string& temp, const std::string& path, std::string* problem);

// Both steps in one. A device or a pipe is written straight through.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* problem);
