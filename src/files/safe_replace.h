// Changing a subject's files so that a crash or a full disk never leaves
// them half written: single records written and synced in place, and the
// question and answer files replaced as a pair that is always either the
// old pair or the new one.
#pragma once

#include <string>
#include <string_view>

// Writes `record` as record n (counted from 1) of the file, creating the
// file when it is missing, and syncs it to disk before returning. On
// failure the file keeps its old length and the reason goes to `problem`.
bool writeRecordSynced(const std::string& path, size_t recordLength, long n, std::string_view record,
                       std::string* problem);

// Replaces a subject's question file and answer file together. Record n of
// one belongs to record n of the other, so a crash at any point must leave
// either both old files or both new ones once settleFilePair has run.
bool replaceFilePair(const std::string& questionPath, std::string_view questionBytes,
                     const std::string& answerPath, std::string_view answerBytes, std::string* problem);

// Finishes a pair replacement that a crash cut short after its point of no
// return, or throws away one cut short before it. Call it before reading a
// subject's files; true when nothing was pending or the pair is settled.
bool settleFilePair(const std::string& questionPath, const std::string& answerPath, std::string* problem);
