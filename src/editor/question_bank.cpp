// Reading and changing a subject's two files. Every change is synced before
// it is reported done, and the files are read back after it, so what the
// editor shows is what is on disk.
#include "editor/question_bank.h"

#include "files/data_files.h"
#include "files/safe_replace.h"

std::string QuestionBank::raw(const std::string& bytes, size_t length, long n) {
    size_t offset = static_cast<size_t>(n - 1) * length;
    std::string out = offset < bytes.size() ? bytes.substr(offset, length) : std::string();
    out.resize(length, '\0');
    return out;
}

bool QuestionBank::open(const std::string& baseName, std::string* problem) {
    questionPath_ = resolveDataFile(baseName + ".que");
    answerPath_ = resolveDataFile(baseName + ".ans");
    questions_.clear();
    answers_.clear();
    return settleFilePair(questionPath_, answerPath_, problem) && reload(problem);
}

bool QuestionBank::reload(std::string* problem) {
    return readFileIfThere(questionPath_, questions_, problem) && readFileIfThere(answerPath_, answers_, problem);
}

bool QuestionBank::writePair(long n, const QuestionRecord& question, const AnswerRecord& answer,
                             std::string* problem) {
    // The answer goes first: a crash between the two writes then leaves at
    // worst an answer past the last question, which nothing reads, rather
    // than a question that has no answer.
    bool ok = writeRecordSynced(answerPath_, AnswerRecord::kLength, n, answer.encode(), problem) &&
              writeRecordSynced(questionPath_, QuestionRecord::kLength, n, question.encode(), problem);
    std::string ignored;
    reload(ok ? problem : &ignored);
    return ok;
}

bool QuestionBank::replace(long n, const QuestionRecord& question, const AnswerRecord& answer,
                           std::string* problem) {
    return writePair(n, question, answer, problem);
}

bool QuestionBank::append(const QuestionRecord& question, const AnswerRecord& answer, std::string* problem) {
    return writePair(count() + 1, question, answer, problem);
}

bool QuestionBank::remove(long n, std::string* problem) {
    std::string newQuestions, newAnswers;
    for (long k = 1; k <= count(); ++k) {
        if (k == n) continue;
        newQuestions += raw(questions_, QuestionRecord::kLength, k);
        newAnswers += raw(answers_, AnswerRecord::kLength, k);
    }
    bool ok = replaceFilePair(questionPath_, newQuestions, answerPath_, newAnswers, problem);
    std::string ignored;
    reload(ok ? problem : &ignored);
    return ok;
}
