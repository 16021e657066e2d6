// certprep-bank paper: a paper test of one or more subjects, in lettered
// versions, as one PDF (or one per version) and, when asked, the printer
// stream.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct PaperOptions {
    std::vector<std::string> subjects;    // SUBJECT or SUBJECT:COUNT
    int versions = 1;                     // 1 to 26
    bool shuffleChoices = false;
    std::optional<std::uint64_t> seed;    // from the clock when not given
    std::string title;                    // UTF-8; the subjects' titles when empty
    std::string output = "paper.pdf";
    bool split = false;                   // one PDF per version, FILE-A.pdf, FILE-B.pdf...
    std::string prn;                      // the printer stream too, when not empty
};

int runPaper(const PaperOptions& options, std::ostream& out, std::ostream& err);

// "NAME" or "NAME:COUNT"; nullopt for a count that is not a whole number
// above 0. The count is empty when all questions are wanted.
struct SubjectRequest {
    std::string name;
    std::optional<int> count;
};
std::optional<SubjectRequest> parseSubjectRequest(const std::string& text);

// The PDF of version `letter` when each version has its own: "a.pdf" gives
// "a-B.pdf".
std::string versionPath(const std::string& path, char letter);
