// One subject's question file and answer file, the one model that all three
// programs use for them: record n of one belongs to record n of the other,
// and every change leaves the pair in step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/long_file.h"
#include "files/long_question.h"
#include "files/records.h"
#include "files/subject_change.h"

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

    // The pair in bytes already read, to look at inside a change.
    SubjectPair(SubjectPaths paths, std::string questionBytes, std::string answerBytes);

    // Settles a replacement that a crash cut short, then reads both files
    // under the directory's lock. Missing files are an empty subject; a
    // file that is there and cannot be read is a problem, never an empty
    // subject.
    bool open(const std::string& baseName, std::string* problem);
    // Reads both files as they stand, settling nothing: what a crash left
    // is seen as it is. Takes no lock: the caller holds a SubjectReadLock.
    // False, with the reason, for a file that is there and cannot be read.
    bool readAsTheyStand(std::string* problem);
    // Completes, or throws away, a replacement of the pair that an earlier
    // run left cut short. False, with the reason, when it cannot be settled.
    bool settle(std::string* problem) const;

    const std::string& questionPath() const { return paths_.path[kQuestionFile]; }
    const std::string& answerPath() const { return paths_.path[kAnswerFile]; }
    const SubjectPaths& paths() const { return paths_; }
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

    // Changes, each made to the files as they are on disk at that moment
    // (one transaction), after which the pair is read again. Record n must
    // still be the question this pair holds as number n: when another
    // program changed or moved it meanwhile, the change is refused and the
    // pair is left as it was read.
    bool replace(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem);
    bool remove(long n, std::string* problem);
    // Adds a question after the last one on disk; `at` gets its number.
    bool append(const QuestionRecord& question, const AnswerRecord& answer, std::string* problem, long* at = nullptr);
    // Replaces both files with `questions`, so that they always stay in step.
    bool replaceAll(const std::vector<BankQuestion>& questions, std::string* problem);

    // Record n of a file's bytes; zero-filled where the file is short.
    static std::string raw(const std::string& bytes, size_t length, long n);
    // Puts `record` as record n into a file's bytes, zero-filling a gap.
    static void put(std::string& bytes, size_t length, long n, const std::string& record);

private:
    bool reload(std::string* problem);
    void readLong();
    bool change(const std::function<bool(std::string& questions, std::string& answers, std::string* refusal)>& edit,
                std::string* problem);

    SubjectPaths paths_;
    std::string longPath_;
    std::string questions_, answers_;
    std::vector<LongEntry> longEntries_;
    std::string longProblem_;   // why NAME.lng was not read, when it was not
};
