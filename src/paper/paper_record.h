// What `paper` keeps of each test it prints, so that grading can name the
// test and its questions: the title, each item's subject, record and first
// line, and every version's sheet code. One small text file per test in
// the data directory's papers/ folder, named by the test's identity.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paper/sheet_code.h"

constexpr const char* kPaperRecordFolder = "papers";

struct PaperItem {
    std::string subject;      // the subject's file base name
    int record = 0;           // its record number in the subject
    std::string firstLine;    // UTF-8, blanks at the end trimmed
};

struct PaperRecord {
    std::string testId;
    std::string title;        // UTF-8
    std::string printed;      // YYYY-MM-DD
    std::vector<PaperItem> items;        // item 1 first
    std::vector<SheetCode> versions;     // A, B, ...
};

// The file's text, and back. Decoding skips what it cannot read: the file
// lies in a folder anyone may write to.
std::string EncodePaperRecord(const PaperRecord&);
std::optional<PaperRecord> DecodePaperRecord(std::string_view text);

// papers/<id>.txt, for an identity of letters and digits only; empty
// otherwise (an identity comes from a scanned code, which anyone can print).
std::string paperRecordPath(const std::string& testId);
// papers/<id>.recorded, the ledger of the sheets whose scores are in the
// score log; empty as above.
std::string paperLedgerPath(const std::string& testId);
