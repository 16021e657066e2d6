// The code page a data directory's text is written in, kept in the
// directory itself (certprep.ini, a few lines a person can read), so that
// every program reads the same bytes as the same letters whatever the
// environment of the run, and a directory moved or copied keeps it. It is
// written by the first import or edit that stores text in a code page
// other than 437; a directory without it is read in CERTPREP_CODEPAGE's
// code page, or 437, as always.
#pragma once

#include <optional>
#include <string>

constexpr const char* kSettingsFile = "certprep.ini";

// The code page the directory records; nullopt when it records none, or
// when the file cannot be read, which `problem` then says.
std::optional<int> recordedCodePage(std::string* problem = nullptr);

// Chooses the stored code page of the current directory: the one it
// records, else CERTPREP_CODEPAGE's, else 437. False, with one line saying
// why, for an unknown code page, an unreadable record, or a
// CERTPREP_CODEPAGE that names another code page than the record: stored
// bytes are never read as other letters.
bool chooseDataCodePage(std::string* problem);

// The code page in force and where it comes from, for check:
// "code page 850 (recorded in certprep.ini)".
std::string codePageInForce();

// Records the code page in force before text is stored in it, unless it
// is 437 or one is recorded already. False, with the reason, when the
// record cannot be written.
bool rememberCodePage(std::string* problem);
