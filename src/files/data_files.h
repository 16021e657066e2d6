// Where the data files are: names from the subject list checked and
// matched to files in the current directory, and the password slot of the
// question editor's file.
#pragma once

#include <optional>
#include <string>

constexpr const char* kSubjectListFile = "files.lst";
constexpr const char* kScoreFile = "test.sco";
constexpr const char* kEditorFile = "ADD.EXE";
constexpr long kPasswordSlotPosition = 515;  // byte positions 515 to 522
constexpr size_t kPasswordSlotLength = 8;

// A base name that stays inside the current directory: not empty, no
// slash, backslash or "..", no control character.
bool isSafeBaseName(const std::string& name);

// The file to use for `name` in the current directory: the exact name if
// it exists, else one that differs only in letter case (the list may say
// NET for net.que), else the name itself, to be created.
std::string resolveDataFile(const std::string& name);

// Why a file cannot be opened for reading ("No such file or directory",
// "Is a directory", ...), or "" when it can.
std::string whyUnreadable(const std::string& path);

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);
// The same, but a missing file reads as empty: false (and why) only for a
// file that is there and cannot be read, which must never be taken for an
// empty one and then overwritten.
bool readFileIfThere(const std::string& path, std::string& out, std::string* problem);

// The 8 bytes at the slot; zero bytes where the file is missing or short.
std::string readPasswordSlot(const std::string& path);
// Writes exactly the 8 bytes of the slot, creating the file when it is
// missing. On failure returns false and says why.
bool writePasswordSlot(const std::string& path, const std::string& slot, std::string* problem);
