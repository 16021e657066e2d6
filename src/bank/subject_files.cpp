// Reading and writing a subject's pair of files, and adding it to the list.
#include "bank/subject_files.h"

#include <strings.h>

#include "editor/subject_entries.h"
#include "files/data_files.h"
#include "files/replace_file.h"
#include "files/safe_replace.h"
#include "files/subject_list.h"

// A file that cannot be read gives empty bytes, so a subject with no files reads as zero questions
// instead of failing.
SubjectBank readSubjectBank(const std::string& name) {
    SubjectBank bank;
    bank.questionPath = resolveDataFile(name + ".que");
    bank.answerPath = resolveDataFile(name + ".ans");
    bank.questionBytes = readWholeFile(bank.questionPath).value_or("");
    bank.answerBytes = readWholeFile(bank.answerPath).value_or("");
    return bank;
}

bool finishSubjectBank(const std::string& name, std::string* problem) {
    return settleFilePair(resolveDataFile(name + ".que"), resolveDataFile(name + ".ans"), problem);
}

// A temporary file counts as left over when it can be read at all, even when it is empty.
std::vector<std::string> leftoverTempFiles(const SubjectBank& bank) {
    std::vector<std::string> left;
    for (const std::string& path : {bank.questionPath, bank.answerPath})
        if (readWholeFile(tempFileFor(path))) left.push_back(tempFileFor(path));
    return left;
}

std::vector<BankQuestion> bankQuestions(const SubjectBank& bank) {
    // Only whole records present in both files count: 10 questions against 9 answers give 9
    // questions, and pairProblems reports the difference.
    size_t count = std::min(bank.questionBytes.size() / QuestionRecord::kLength,
                            bank.answerBytes.size() / AnswerRecord::kLength);
    std::vector<BankQuestion> questions;
    std::string_view q = bank.questionBytes, a = bank.answerBytes;
    for (size_t n = 0; n < count; ++n)
        questions.push_back({QuestionRecord::decode(q.substr(n * QuestionRecord::kLength, QuestionRecord::kLength)),
                             AnswerRecord::decode(a.substr(n * AnswerRecord::kLength, AnswerRecord::kLength))});
    return questions;
}

// Question n and answer n are encoded at the same index, keeping the two files in step.
bool writeSubjectBank(const SubjectBank& bank, const std::vector<BankQuestion>& questions, std::string* problem) {
    std::string q, a;
    for (const BankQuestion& b : questions) {
        q += b.question.encode();
        a += b.answer.encode();
    }
    // The question file goes first: certprep counts a subject's questions
    // by it, so a pair cut short shows the old count until it is finished.
    return replaceFilePair(bank.questionPath, q, bank.answerPath, a, problem);
}

std::vector<std::string> pairProblems(const SubjectBank& bank) {
    std::vector<std::string> problems;
    // With 100-byte records, 1050 bytes give "50 bytes past record 10".
    auto partial = [&](const std::string& path, size_t bytes, size_t length) {
        if (bytes % length == 0) return;
        problems.push_back(path + ": " + std::to_string(bytes) + " bytes are not a whole number of " +
                           std::to_string(length) + "-byte records (" + std::to_string(bytes % length) +
                           " bytes past record " + std::to_string(bytes / length) + ")");
    };
    partial(bank.questionPath, bank.questionBytes.size(), QuestionRecord::kLength);
    partial(bank.answerPath, bank.answerBytes.size(), AnswerRecord::kLength);
    // Only whole records are counted, so a partial tail already reported above does not also
    // change the count.
    size_t questions = bank.questionBytes.size() / QuestionRecord::kLength;
    size_t answers = bank.answerBytes.size() / AnswerRecord::kLength;
    if (questions != answers)
        problems.push_back(bank.questionPath + " holds " + std::to_string(questions) +
                           (questions == 1 ? " question but " : " questions but ") + bank.answerPath + " holds " +
                           std::to_string(answers) + (answers == 1 ? " answer" : " answers"));
    return problems;
}

std::vector<ListedSubject> readAllSubjects(std::string_view list, std::string* error) {
    // The list ends at the first 0x1A byte; when there is none, find gives npos and the whole list
    // is read.
    std::string_view text = list.substr(0, list.find('\x1a'));
    std::vector<ListedSubject> subjects;
    size_t pos = 0;
    // A subject is kept only once both its name and its title were read; on an error the subjects
    // read so far are returned, and the error text is given only when the caller asked for it.
    try {
        while (pos < text.size()) {
            ListedSubject s;
            s.name = readSubjectItem(text, pos);
            s.title = readSubjectItem(text, pos);
            subjects.push_back(std::move(s));
        }
    } catch (const SubjectListError& e) {
        if (error) *error = e.what();
    }
    return subjects;
}

std::optional<std::string> subjectListWith(const std::optional<std::string>& list, const std::string& name,
                                           const std::string& title, bool* added, std::string* problem) {
    *added = false;
    // An absent list is read as an empty one.
    std::string content = list.value_or("");
    // A name already listed, in any letter case, leaves the list unchanged with added false; read
    // errors are ignored, so only the readable part is searched.
    for (const ListedSubject& s : readAllSubjects(content, nullptr))
        if (strcasecmp(s.name.c_str(), name.c_str()) == 0) return content;
    EntryProblem refused;
    // With no new list, the reason is passed on in problem; added is true only when a new list
    // came back.
    auto with = withSubjectAdded(content, name, title, &refused);
    if (!with) *problem = refused.text;
    *added = with.has_value();
    return with;
}
