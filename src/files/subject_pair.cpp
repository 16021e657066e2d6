// Reading and changing a subject's two files. Every change goes through
// the subject's transaction, applied to the files as they are then, and
// the files are read back after it, so what a program shows is what is on
// disk.
#include "files/subject_pair.h"

#include <algorithm>

#include "files/data_files.h"

SubjectPair::SubjectPair(const std::string& baseName)
    : paths_(SubjectPaths::of(baseName)), longPath_(resolveDataFile(baseName + kLongFileExtension)) {}

// Built from bytes already in hand, longPath_ stays empty, so readLong reads nothing and whole()
// gives nullptr for every question.
SubjectPair::SubjectPair(SubjectPaths paths, std::string questionBytes, std::string answerBytes)
    : paths_(std::move(paths)), questions_(std::move(questionBytes)), answers_(std::move(answerBytes)) {}

// Records count from 1: with 100-byte records, n = 3 starts at offset 200; a 250-byte file gives
// its last 50 bytes, padded to 100 with zero bytes.
std::string SubjectPair::raw(const std::string& bytes, size_t length, long n) {
    size_t offset = static_cast<size_t>(n - 1) * length;
    std::string out = offset < bytes.size() ? bytes.substr(offset, length) : std::string();
    out.resize(length, '\0');
    return out;
}

// Passing `record` through raw(record, length, 1) cuts or zero-pads it to exactly `length` bytes,
// so the replace never shifts the records after n.
void SubjectPair::put(std::string& bytes, size_t length, long n, const std::string& record) {
    size_t offset = static_cast<size_t>(n - 1) * length;
    if (bytes.size() < offset + length) bytes.resize(offset + length, '\0');
    bytes.replace(offset, length, raw(record, length, 1));
}

// Starting from a fresh object drops every earlier record and NAME.lng state before reading.
bool SubjectPair::open(const std::string& baseName, std::string* problem) {
    *this = SubjectPair(baseName);
    return reload(problem);
}

bool SubjectPair::settle(std::string* problem) const { return settleSubject(paths_, problem); }

bool SubjectPair::readAsTheyStand(std::string* problem) {
    // The answer file is read only when the question file was; on false, readLong is skipped and
    // the NAME.lng state stays as it was.
    if (!readFileIfThere(questionPath(), questions_, problem) || !readFileIfThere(answerPath(), answers_, problem))
        return false;
    readLong();
    return true;
}

bool SubjectPair::reload(std::string* problem) {
    SubjectContents now;
    // A missing file comes back as nullopt and loads as empty, so a subject with no files has
    // count() zero; the members change only on success.
    if (!readSubject(paths_, &now, problem)) return false;
    questions_ = now[kQuestionFile].value_or("");
    answers_ = now[kAnswerFile].value_or("");
    readLong();
    return true;
}

void SubjectPair::readLong() {
    // A NAME.lng that cannot be read leaves the records, which are whole
    // questions to every reader; check names it. Its entries are keyed by
    // the records' hash, so one read a moment apart from them can only
    // fall away, never show another question's text.
    longProblem_.clear();
    longEntries_.clear();
    if (!longPath_.empty()) readLongFile(longPath_, longEntries_, &longProblem_);
}

const LongQuestion* SubjectPair::whole(long n) const {
    // Both counts bound n, so each substr below is a whole record of its file; liveEntry then
    // decides whether the entry still fits those records.
    if (longEntries_.empty() || n < 1 || n > count() || n > answerCount()) return nullptr;
    const size_t q = static_cast<size_t>(n - 1);
    const LongEntry* entry =
        liveEntry(longEntries_, n, std::string_view(questions_).substr(q * QuestionRecord::kLength, QuestionRecord::kLength),
                  std::string_view(answers_).substr(q * AnswerRecord::kLength, AnswerRecord::kLength));
    return entry ? &entry->question : nullptr;
}

std::vector<std::string> SubjectPair::longProblems() const {
    // An unreadable NAME.lng is reported alone, since no entries were then read.
    if (!longProblem_.empty()) return {longProblem_};
    std::vector<std::string> found;
    // Measured against the shorter file: with 10 questions and 9 answers, an entry for record 10
    // is reported past the end.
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
    // Example: a 250-byte file of 100-byte records reports 50 bytes past record 2.
    auto partial = [&](const std::string& path, size_t bytes, size_t length) {
        if (bytes % length == 0) return;
        found.push_back(path + ": " + std::to_string(bytes) + " bytes are not a whole number of " +
                        std::to_string(length) + "-byte records (" + std::to_string(bytes % length) +
                        " bytes past record " + std::to_string(bytes / length) + ")");
    };
    partial(questionPath(), questions_.size(), QuestionRecord::kLength);
    partial(answerPath(), answers_.size(), AnswerRecord::kLength);
    long q = count(), a = answerCount();
    if (q != a)
        found.push_back(questionPath() + " holds " + std::to_string(q) + (q == 1 ? " question but " : " questions but ") +
                        answerPath() + " holds " + std::to_string(a) + (a == 1 ? " answer" : " answers"));
    return found;
}

std::vector<std::string> SubjectPair::pendingChange() const { return pendingChangeFiles(paths_); }

bool SubjectPair::change(
    const std::function<bool(std::string& questions, std::string& answers, std::string* refusal)>& edit,
    std::string* problem) {
    // `edit` gets copies of the bytes as they stand on disk inside the transaction, a missing file
    // as empty; `now` is changed only when the edit leaves the bytes different.
    bool ok = changeSubject(
        paths_,
        [&](SubjectContents& now, std::string* refusal) {
            std::string questions = now[kQuestionFile].value_or(""), answers = now[kAnswerFile].value_or("");
            if (!edit(questions, answers, refusal)) return false;
            // A pair that changes is written as a pair: a missing partner is
            // created, never left out.
            if (questions == now[kQuestionFile].value_or("") && answers == now[kAnswerFile].value_or("")) return true;
            // Reached only when the bytes differ; unchanged bytes leave `now` as read, so an edit
            // that changes nothing creates no missing file.
            now[kQuestionFile] = std::move(questions);
            now[kAnswerFile] = std::move(answers);
            return true;
        },
        problem);
    // A failed reload after a committed change is not reported: the result says only whether the
    // change itself went through.
    std::string ignored;
    if (ok) reload(&ignored);
    return ok;
}

namespace {

std::string changedMeanwhile(long n) { return "another program changed question " + std::to_string(n) + " meanwhile"; }

}  // namespace

bool SubjectPair::replace(long n, const QuestionRecord& question, const AnswerRecord& answer, std::string* problem) {
    // The records as this pair last read them, to compare with those on disk inside the
    // transaction.
    const std::string loadedQuestion = raw(questions_, QuestionRecord::kLength, n);
    const std::string loadedAnswer = raw(answers_, AnswerRecord::kLength, n);
    return change(
        [&](std::string& questions, std::string& answers, std::string* refusal) {
            // raw zero-fills past the end, so a record past the end both as loaded and on disk
            // compares equal; the count check refuses that case. Example: with 5 questions on
            // disk, replace(7) is refused.
            if (raw(questions, QuestionRecord::kLength, n) != loadedQuestion ||
                raw(answers, AnswerRecord::kLength, n) != loadedAnswer ||
                n > static_cast<long>(questions.size() / QuestionRecord::kLength)) {
                *refusal = changedMeanwhile(n);
                return false;
            }
            put(questions, QuestionRecord::kLength, n, question.encode());
            put(answers, AnswerRecord::kLength, n, answer.encode());
            return true;
        },
        problem);
}

bool SubjectPair::append(const QuestionRecord& question, const AnswerRecord& answer, std::string* problem, long* at) {
    long n = 0;
    bool ok = change(
        [&](std::string& questions, std::string& answers, std::string*) {
            // A partial record at the end (a crash of a much older program)
            // is written over, as the count has always left it out.
            n = static_cast<long>(questions.size() / QuestionRecord::kLength) + 1;
            // With 250 bytes of 100-byte records on disk, n = 3, and record 3 writes over the
            // 50-byte tail and grows the file to 300 bytes.
            put(questions, QuestionRecord::kLength, n, question.encode());
            // The answer goes in at the same n whatever the answer file's length, zero-filling a
            // gap when it is shorter.
            put(answers, AnswerRecord::kLength, n, answer.encode());
            return true;
        },
        problem);
    // `at` is set only when the change went through.
    if (ok && at) *at = n;
    return ok;
}

bool SubjectPair::remove(long n, std::string* problem) {
    const std::string loadedQuestion = raw(questions_, QuestionRecord::kLength, n);
    const std::string loadedAnswer = raw(answers_, AnswerRecord::kLength, n);
    return change(
        [&](std::string& questions, std::string& answers, std::string* refusal) {
            long count = static_cast<long>(questions.size() / QuestionRecord::kLength);
            // The count is tested first, so a record past the end on disk is refused before any
            // zero-filled bytes are compared.
            if (n > count || raw(questions, QuestionRecord::kLength, n) != loadedQuestion ||
                raw(answers, AnswerRecord::kLength, n) != loadedAnswer) {
                *refusal = changedMeanwhile(n);
                return false;
            }
            std::string newQuestions, newAnswers;
            // Rebuilds both files from the first `count` question records: with 3 questions,
            // removing 2 leaves the old 1 and 3 as 1 and 2; answer records past the question count
            // and a partial tail are dropped, and a short answer file is zero-filled.
            for (long k = 1; k <= count; ++k) {
                if (k == n) continue;
                newQuestions += raw(questions, QuestionRecord::kLength, k);
                newAnswers += raw(answers, AnswerRecord::kLength, k);
            }
            questions = std::move(newQuestions);
            answers = std::move(newAnswers);
            return true;
        },
        problem);
}

// Unlike replace and remove, nothing is compared with what was loaded: the files become exactly
// `all`, record by record; the whole texts in `all` are not written here.
bool SubjectPair::replaceAll(const std::vector<BankQuestion>& all, std::string* problem) {
    return change(
        [&](std::string& questions, std::string& answers, std::string*) {
            questions.clear();
            answers.clear();
            for (const BankQuestion& b : all) {
                questions += b.question.encode();
                answers += b.answer.encode();
            }
            return true;
        },
        problem);
}
