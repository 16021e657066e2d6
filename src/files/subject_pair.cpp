// Reading and changing a subject's two files. Every change is synced before
// it is reported done, and the files are read back after it, so what a
// program shows is what is on disk.
#include "files/subject_pair.h"

#include <algorithm>

#include "files/data_files.h"
#include "files/replace_file.h"
#include "files/safe_replace.h"

SubjectPair::SubjectPair(const std::string& baseName)
    : questionPath_(resolveDataFile(baseName + ".que")), answerPath_(resolveDataFile(baseName + ".ans")) {}

std::string SubjectPair::raw(const std::string& bytes, size_t length, long n) {
    size_t offset = static_cast<size_t>(n - 1) * length;
    std::string out = offset < bytes.size() ? bytes.substr(offset, length) : std::string();
    out.resize(length, '\0');
    return out;
}

bool SubjectPair::open(const std::string& baseName, std::string* problem) {
    *this = SubjectPair(baseName);
    return settle(problem) && reload(problem);
}

void SubjectPair::readAsTheyStand() {
    questions_ = readWholeFile(questionPath_).value_or("");
    answers_ = readWholeFile(answerPath_).value_or("");
}

bool SubjectPair::settle(std::string* problem) const { return settleFilePair(questionPath_, answerPath_, problem); }

bool SubjectPair::reload(std::string* problem) {
    return readFileIfThere(questionPath_, questions_, problem) && readFileIfThere(answerPath_, answers_, problem);
}

std::vector<BankQuestion> SubjectPair::questions() const {
    long whole = std::min(count(), answerCount());
    std::vector<BankQuestion> all;
    all.reserve(static_cast<size_t>(whole));
    for (long n = 1; n <= whole; ++n) all.push_back({question(n), answer(n)});
    return all;
}

std::vector<std::string> SubjectPair::problems() const {
    std::vector<std::string> found;
    auto partial = [&](const std::string& path, size_t bytes, size_t length) {
        if (bytes % length == 0) return;
        found.push_back(path + ": " + std::to_string(bytes) + " bytes are not a whole number of " +
                        std::to_string(length) + "-byte records (" + std::to_string(bytes % length) +
                        " bytes past record " + std::to_string(bytes / length) + ")");
    };
    partial(questionPath_, questions_.size(), QuestionRecord::kLength);
    partial(answerPath_, answers_.size(), AnswerRecord::kLength);
    long q = count(), a = answerCount();
    if (q != a)
        found.push_back(questionPath_ + " holds " + std::to_string(q) + (q == 1 ? " question but " : " questions but ") +
                        answerPath_ + " holds " + std::to_string(a) + (a == 1 ? " answer" : " answers"));
    return found;
}

std::vector<std::string> SubjectPair::leftoverTempFiles() const {
    std::vector<std::string> left;
    for (const std::string& path : {questionPath_, answerPath_})
        if (readWholeFile(tempFileFor(path))) left.push_back(tempFileFor(path));
    return left;
}

bool SubjectPair::writePair(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem) {
    // The answer goes first: a crash between the two writes then leaves at
    // worst an answer past the last question, which nothing reads, rather
    // than a question that has no answer.
    bool ok = writeRecordSynced(answerPath_, AnswerRecord::kLength, n, answer.encode(), problem) &&
              writeRecordSynced(questionPath_, QuestionRecord::kLength, n, question.encode(), problem);
    std::string ignored;
    reload(ok ? problem : &ignored);
    return ok;
}

bool SubjectPair::replace(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem) {
    return writePair(n, question, answer, problem);
}

bool SubjectPair::append(const QuestionRecord& question, const AnswerRecord& answer, std::string* problem) {
    return writePair(count() + 1, question, answer, problem);
}

bool SubjectPair::remove(long n, std::string* problem) {
    std::string newQuestions, newAnswers;
    for (long k = 1; k <= count(); ++k) {
        if (k == n) continue;
        newQuestions += raw(questions_, QuestionRecord::kLength, k);
        newAnswers += raw(answers_, AnswerRecord::kLength, k);
    }
    bool ok = writeAll(newQuestions, newAnswers, problem);
    std::string ignored;
    reload(ok ? problem : &ignored);
    return ok;
}

bool SubjectPair::replaceAll(const std::vector<BankQuestion>& questions, std::string* problem) {
    std::string q, a;
    for (const BankQuestion& b : questions) {
        q += b.question.encode();
        a += b.answer.encode();
    }
    return writeAll(q, a, problem);
}

bool SubjectPair::writeAll(const std::string& questionBytes, const std::string& answerBytes, std::string* problem) {
    // The question file goes first: certprep counts a subject's questions
    // by it, so a pair cut short shows the old count until it is finished.
    return replaceFilePair(questionPath_, questionBytes, answerPath_, answerBytes, problem);
}
