// Changing a subject's files so that a crash or a full disk never leaves
// them half written: a question and its answer change together or not at
// all, and the question and answer files are replaced as a pair that is
// always either the old pair or the new one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes `record` as record n (counted from 1) of the file, creating the
// file when it is missing, and syncs it to disk before returning. On
// failure the file keeps its old length and the reason goes to `problem`.
bool writeRecordSynced(const std::string& path, size_t recordLength, long n, std::string_view record,
                       std::string* problem);

// The journal beside a subject's pair: while it exists, a change of the
// pair is under way, and settling finishes it.
std::string journalFor(const std::string& questionPath);

// Writes record n of both files as one change: both records or neither,
// once settleFilePair has run. n may be one past the last record.
bool replaceRecordPair(const std::string& questionPath, const std::string& answerPath, long n,
                       std::string_view questionRecord, std::string_view answerRecord, std::string* problem);

// Replaces a subject's question file and answer file together. Record n of
// one belongs to record n of the other, so a crash at any point must leave
// either both old files or both new ones once settleFilePair has run.
bool replaceFilePair(const std::string& questionPath, std::string_view questionBytes,
                     const std::string& answerPath, std::string_view answerBytes, std::string* problem);

// Finishes a change that a crash cut short after its journal was written,
// and throws away the temporary files of one cut short before. Call it
// before reading a subject's files; true when nothing was pending or the
// pair is settled, false with the reason when it cannot be.
bool settleFilePair(const std::string& questionPath, const std::string& answerPath, std::string* problem);

// The journal and temporary files that a change cut short left beside the
// pair; empty when none.
std::vector<std::string> pendingChangeFiles(const std::string& questionPath, const std::string& answerPath);
