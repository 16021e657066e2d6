// A random-access file of fixed-length records, numbered from 1. Reads past
// the end give zero bytes; a write stores exactly one record, whole or not
// at all. Failures go through the fault rule.
#pragma once

#include <string>
#include <string_view>
#include <optional>

#include "platform/fault.h"

class RecordFile {
public:
    explicit RecordFile(const FaultRule& faults) : faults_(&faults) {}
    ~RecordFile() { close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens for reading and writing, creating an empty file when none
    // exists. False (after the fault rule) when it cannot be opened.
    bool open(const std::string& path, size_t recordLength);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    int descriptor() const { return fd_; }

    // Record n (rounded half to even); nullopt only when the step was dropped.
    std::optional<std::string> read(double n);
    bool write(double n, std::string_view record);
    // Appends a record after the whole records on disk, under an advisory
    // lock, so that two programs appending to one file never write over each
    // other. Gives the record's number; nullopt when the step was dropped.
    std::optional<long> append(std::string_view record);
    // Takes the file for this program alone while it stays open: another
    // program's attempt fails at once, and closing lets go. Held when it is
    // taken; Taken when another program holds it; Gone when the file lost
    // its name meanwhile (its holder removed it), to be opened again.
    enum class Hold { Held, Taken, Gone };
    Hold holdAlone();
    // Whole records on disk now.
    long wholeRecords() const;
    // Length in bytes, 0 when not open.
    long long lengthBytes() const;
    // Every byte of the file as it was opened; nullopt when it cannot be read.
    std::optional<std::string> contents() const;

private:
    long checkedNumber(double n, const char* what);

    const FaultRule* faults_;
    int fd_ = -1;
    size_t recordLength_ = 0;
    std::string path_;
};

// Writes all of `bytes` at `offset`, or restores the file's length and
// returns false: a full disk never leaves half a record behind.
bool writeWhole(int fd, std::string_view bytes, long long offset, std::string* problem);
