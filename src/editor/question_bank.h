// One subject's question file and answer file as the editor sees them:
// read whole, changed a record at a time, and always left in step (record
// n of one belongs to record n of the other).
#pragma once

#include <string>

#include "files/records.h"

class QuestionBank {
public:
    // Reads the subject's files, first settling a replacement that a crash
    // cut short. Missing files are an empty subject.
    bool open(const std::string& baseName, std::string* problem);

    // Whole records of the question file: the questions certprep asks.
    long count() const { return static_cast<long>(questions_.size() / QuestionRecord::kLength); }
    long answerCount() const { return static_cast<long>(answers_.size() / AnswerRecord::kLength); }

    // Record n as it stands; zero-filled where the file is short.
    QuestionRecord question(long n) const { return QuestionRecord::decode(raw(questions_, QuestionRecord::kLength, n)); }
    AnswerRecord answer(long n) const { return AnswerRecord::decode(raw(answers_, AnswerRecord::kLength, n)); }

    // Rewrites record n of both files in place.
    bool replace(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem);
    // Adds record count() + 1 to both files.
    bool append(const QuestionRecord& question, const AnswerRecord& answer, std::string* problem);
    // Takes record n out of both files; the records after it move up.
    bool remove(long n, std::string* problem);

    const std::string& questionPath() const { return questionPath_; }
    const std::string& answerPath() const { return answerPath_; }

private:
    static std::string raw(const std::string& bytes, size_t length, long n);
    bool reload(std::string* problem);
    bool writePair(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem);

    std::string questionPath_, answerPath_;
    std::string questions_, answers_;
};
