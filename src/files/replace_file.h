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

// Replaces two files that belong together, such as a subject's question
// and answer files. Both new contents are on disk before either name
// changes, first `first` and then `second` is renamed, and a run cut short
// between the two renames is completed by finishFilePair.
bool replaceFilePair(const std::string& first, std::string_view firstBytes, const std::string& second,
                     std::string_view secondBytes, std::string* problem);

// Completes or undoes a pair replacement that was cut short. A temporary
// second file without a temporary first one means the first was already
// renamed and the second, flushed before that, is whole: it is renamed
// too. Any other leftover temporary file is removed.
void finishFilePair(const std::string& first, const std::string& second);
