// NAME.lng, the whole text of a subject's long questions beside its
// question and answer files. Each entry is keyed by what it extends: the
// record number and the hash of the two records as they were stored with
// it, so that when another program changes or moves the records the entry
// falls away instead of lying.
//
// The layout (integers little-endian):
//   0   5  "QLNG" and a byte of code 26
//   5   1  version, 1
//   6   2  number of entries, at most 1000
//   8   4  length in bytes of the entries that follow
//  12      the entries, by rising record number, each:
//            2  record number, 1 to 32767
//            8  hash of the question record and then the answer record
//            1  lines of text, 1 to 8; each: 1 length (at most 65), the bytes
//            1  choices, 2 to 5; each: 2 length, the bytes
//   end 4  CRC-32 of every byte before it
// The declared length tells a file cut short from one whose bytes changed,
// which the check sum finds. Text is in the stored code page, with no
// control codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/long_question.h"

constexpr const char* kLongFileExtension = ".lng";

struct LongEntry {
    int record = 0;
    std::uint64_t hash = 0;
    LongQuestion question;

    bool operator==(const LongEntry&) const = default;
};

// The file's bytes for `entries`, which must be in rising record order
// and each within the long limits.
std::string encodeLongFile(const std::vector<LongEntry>& entries);

// One question's lines and choices as an entry holds them, after its
// record number and hash: what the review history hashes along with the
// records, so that a change beyond the records makes a new question.
std::string encodeLongQuestion(const LongQuestion& question);

// The entries of a file, or nullopt with what is wrong with it: not such
// a file, a newer version, cut short, damaged. Whatever it reads, encoding
// it again gives the same bytes.
std::optional<std::vector<LongEntry>> decodeLongFile(std::string_view bytes, std::string* problem);

// The entry that still belongs to record n as the records now stand, or
// nullptr: none was written for it, or the records changed since.
const LongEntry* liveEntry(const std::vector<LongEntry>& entries, long n, std::string_view questionRecord,
                           std::string_view answerRecord);

// The largest NAME.lng that a full subject of the longest questions can
// make, with room to spare; a bigger file is not read.
constexpr size_t kMaxLongFileBytes = 8u << 20;

// Reads NAME.lng at `path`: a missing file is no entries. False, with the
// reason, for a file that is not a sound one (not a plain file, too large,
// unreadable, damaged); `entries` is then empty.
bool readLongFile(const std::string& path, std::vector<LongEntry>& entries, std::string* problem);

// CRC-32 (the polynomial of zip and PNG) of `bytes`.
std::uint32_t crc32Of(std::string_view bytes);
