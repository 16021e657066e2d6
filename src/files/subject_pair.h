// One subject's question file and answer file, the one model that all three
// programs use for them: record n of one belongs to record n of the other,
// and every change leaves the pair in step.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/long_file.h"
#include "files/long_question.h"
#include "files/records.h"

// A question and the answer record that belongs to it.
struct BankQuestion {
    QuestionRecord question;
    AnswerRecord answer;
    // A long question's whole text; its records hold the leading part.
    std::optional<LongQuestion> whole;
};

class SubjectPair {
public:
    SubjectPair() = default;
    // The files of subject `baseName` in the current directory, matched
    // without regard to letter case. Nothing is read yet.
    explicit SubjectPair(const std::string& baseName);

    // Settles a replacement that a crash cut short, then reads both files.
    // Missing files are an empty subject; a file that is there and cannot
    // be read is a problem, never an empty subject.
    bool open(const std::string& baseName, std::string* problem);
    // Reads both files as they stand, settling nothing: what a crash left
    // is seen as it is. False, with the reason, for a file that is there
    // and cannot be read.
    bool readAsTheyStand(std::string* problem);
    // Completes, or throws away, a replacement of the pair that an earlier
    // run left cut short. False, with the reason, when it cannot be settled.
    bool settle(std::string* problem) const;

    const std::string& questionPath() const { return questionPath_; }
    const std::string& answerPath() const { return answerPath_; }
    const std::string& questionBytes() const { return questions_; }
    const std::string& answerBytes() const { return answers_; }

    // Whole records of the question file: the questions certprep asks.
    long count() const { return static_cast<long>(questions_.size() / QuestionRecord::kLength); }
    long answerCount() const { return static_cast<long>(answers_.size() / AnswerRecord::kLength); }
    // Record n as it stands; zero-filled where the file is short.
    QuestionRecord question(long n) const { return QuestionRecord::decode(raw(questions_, QuestionRecord::kLength, n)); }
    AnswerRecord answer(long n) const { return AnswerRecord::decode(raw(answers_, AnswerRecord::kLength, n)); }
    // The whole records both files hold, paired by number; a count that
    // differs leaves the extra records out.
    std::vector<BankQuestion> questions() const;

    // NAME.lng beside the pair, and the whole text it holds for record n
    // while the records are still those it was written with; nullptr for a
    // question that fits its records, a stale entry or a damaged file, whose
    // records are then all there is.
    const std::string& longPath() const { return longPath_; }
    const LongQuestion* whole(long n) const;
    const std::vector<LongEntry>& longEntries() const { return longEntries_; }
    // What is wrong with NAME.lng: a file that cannot be read or is
    // damaged, entries whose records have changed, entries past the end.
    std::vector<std::string> longProblems() const;

    // What the files say is wrong with them as a pair: partial records or
    // counts that differ. Empty when they are sound.
    std::vector<std::string> problems() const;
    // The journal and temporary files of a change that was cut short.
    std::vector<std::string> pendingChange() const;

    // Rewrites record n of both files in place.
    bool replace(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem);
    // Adds record count() + 1 to both files.
    bool append(const QuestionRecord& question, const AnswerRecord& answer, std::string* problem);
    // Takes record n out of both files; the records after it move up.
    bool remove(long n, std::string* problem);
    // Replaces both files with `questions`, so that they always stay in step.
    bool replaceAll(const std::vector<BankQuestion>& questions, std::string* problem);

private:
    static std::string raw(const std::string& bytes, size_t length, long n);
    bool reload(std::string* problem);
    bool writePair(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem);
    bool writeAll(const std::string& questionBytes, const std::string& answerBytes, std::string* problem);

    std::string questionPath_, answerPath_, longPath_;
    std::string questions_, answers_;
    std::vector<LongEntry> longEntries_;
    std::string longProblem_;   // why NAME.lng was not read, when it was not
};
