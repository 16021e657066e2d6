// A question file read and imported: its format and encoding as the user
// names them or as the file shows them. Aiken, GIFT and CSV files are read
// a piece at a time, cut where a question or row has ended; Moodle XML is
// handed to its streaming reader a piece at a time. UTF-16 and named
// encodings are decoded a piece at a time too, so that a file of any size
// takes no more memory than a piece, one question and the questions the
// subject has room for. A Moodle XML file without a byte-order mark is
// read in the encoding its declaration names, unless the user names one.
#pragma once

#include <optional>
#include <string>

#include "bank/formats/formats.h"

struct FileImport {
    BankFormat format = BankFormat::Aiken;
    std::string encoding;   // "UTF-8", "UTF-16LE", "Windows-1252", or the name given
    ImportResult result;
};

// Nullopt, with the reason, when the file cannot be read or decoded.
// `piece`: how much is read at a time.
std::optional<FileImport> importFile(const std::string& path, std::optional<BankFormat> format,
                                     const std::string& encoding, const ImportSettings& settings,
                                     std::string* problem, size_t piece = 1 << 20);
