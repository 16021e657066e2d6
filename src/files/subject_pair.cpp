// Reading and changing a subject's two files. Every change is synced before
// it is reported done, and the files are read back after it, so what a
// program shows is what is on disk.
#include "files/subject_pair.h"

#include <algorithm>

#include "files/data_files.h"
#include "files/safe_replace.h"

SubjectPair::SubjectPair(const std::string& baseName)
    : questionPath_(resolveDataFile(baseName + ".que")),
      answerPath_(resolveDataFile(baseName + ".ans")),
      longPath_(resolveDataFile(baseName + kLongFileExtension)) {}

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

bool SubjectPair::settle(std::string* problem) const { return settleFilePair(questionPath_, answerPath_, problem); }

bool SubjectPair::readAsTheyStand(std::string* problem) { return reload(problem); }

bool SubjectPair::reload(std::string* problem) {
    // A NAME.lng that cannot be read leaves the records, which are whole
    // questions to every reader; check names it.
    longProblem_.clear();
    if (!longPath_.empty()) readLongFile(longPath_, longEntries_, &longProblem_);
    return readFileIfThere(questionPath_, questions_, problem) && readFileIfThere(answerPath_, answers_, problem);
}

const LongQuestion* SubjectPair::whole(long n) const {
    if (longEntries_.empty() || n < 1 || n > count() || n > answerCount()) return nullptr;
    const size_t q = static_cast<size_t>(n - 1);
    const LongEntry* entry =
        liveEntry(longEntries_, n, std::string_view(questions_).substr(q * QuestionRecord::kLength, QuestionRecord::kLength),
                  std::string_view(answers_).substr(q * AnswerRecord::kLength, AnswerRecord::kLength));
    return entry ? &entry->question : nullptr;
}

std::vector<std::string> SubjectPair::longProblems() const {
    if (!longProblem_.empty()) return {longProblem_};
    std::vector<std::string> found;
    const long questions = std::min(count(), answerCount());
    for (const LongEntry& e : longEntries_) {
        std::string at = longPath_ + ": the entry for question " + std::to_string(e.record);
        if (e.record > questions)
            found.push_back(at + " lies past the subject's end (" + std::to_string(questions) + " questions)");
        else if (!whole(e.record))
            found.push_back(at + " is stale: the records were changed since it was written, and they are what is shown");
    }
    return found;
}

std::vector<BankQuestion> SubjectPair::questions() const {
    long whole = std::min(count(), answerCount());
    std::vector<BankQuestion> all;
    all.reserve(static_cast<size_t>(whole));
    for (long n = 1; n <= whole; ++n) {
        const LongQuestion* text = this->whole(n);
        all.push_back({question(n), answer(n), text ? std::optional<LongQuestion>(*text) : std::nullopt});
    }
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

std::vector<std::string> SubjectPair::pendingChange() const { return pendingChangeFiles(questionPath_, answerPath_); }

bool SubjectPair::writePair(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem) {
    // Both records or neither: a question shown with another's choices is
    // worse than an edit lost.
    bool ok = replaceRecordPair(questionPath_, answerPath_, n, question.encode(), answer.encode(), problem);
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
