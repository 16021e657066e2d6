// Each rule adds its problem and the check goes on, so that one run shows
// everything there is to mend.
#include "bank/bank_check.h"

#include <strings.h>
#include <sys/stat.h>

#include "files/data_files.h"
#include "files/replace_file.h"
#include "files/subject_change.h"
#include "files/subject_list.h"
#include "files/subject_pair.h"
#include "history/history_store.h"

namespace {

void checkRecords(const SubjectPair& bank, CheckReport& report) {
    for (long n = bank.answerCount() + 1; n <= bank.count(); ++n)
        report.problems.push_back(bank.questionPath() + " record " + std::to_string(n) +
                                  ": no answer record, so no test asks it");
    auto questions = bank.questions();
    for (size_t n = 0; n < questions.size(); ++n) {
        const AnswerRecord& a = questions[n].answer;
        std::string where = bank.answerPath() + " record " + std::to_string(n + 1) + ": ";
        if (a.correctChoice < 1 || a.correctChoice > 5) {
            report.problems.push_back(where + "right choice " + std::to_string(a.correctChoice) + " is outside 1-5");
        } else if (trimField(a.choiceLine(a.correctChoice)).empty()) {
            report.problems.push_back(where + "right choice " + std::string(1, static_cast<char>('A' + a.correctChoice - 1)) +
                                      " is blank");
        }
    }
}

bool isThere(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The review history is opened as certprep opens it, so what would make
// certprep refuse it (a trigger or view planted there) is named here too.
void checkHistory(CheckReport& report) {
    const std::string path = kHistoryFile;
    if (!isThere(path)) return;
    HistoryStore store;
    if (!store.open(path, true)) report.problems.push_back(store.problem());
}

void checkBank(const std::string& name, CheckReport& report) {
    SubjectPair bank(name);
    // Under the lock, so that a change another program is making is never
    // taken for one a crash cut short.
    SubjectReadLock lock(bank.paths(), false);
    // The records of a change cut short are neither old nor new yet: they
    // are judged once the change is settled, not before.
    auto pending = bank.pendingChange();
    for (const std::string& file : pending)
        report.problems.push_back(file + ": left by a change of " + name +
                                  " that was cut short; the next program to open " + name + " settles it");
    if (!pending.empty()) return;
    bool hasQuestions = isThere(bank.questionPath());
    bool hasAnswers = isThere(bank.answerPath());
    if (!hasQuestions) report.problems.push_back(bank.questionPath() + ": missing");
    if (!hasAnswers) report.problems.push_back(bank.answerPath() + ": missing");
    if (!hasQuestions && !hasAnswers) return;
    std::string problem;
    if (!bank.readAsTheyStand(&problem)) {
        report.problems.push_back(problem);
        return;
    }
    for (std::string& p : bank.problems()) report.problems.push_back(std::move(p));
    long count = bank.count();
    if (count > kMaxQuestions)
        report.problems.push_back(bank.questionPath() + ": " + std::to_string(count) + " questions, more than the " +
                                  std::to_string(kMaxQuestions) + " a test can draw from");
    report.questions += count;
    checkRecords(bank, report);
    for (std::string& p : bank.longProblems()) report.problems.push_back(std::move(p));
}

}  // namespace

CheckReport checkSubjects() {
    CheckReport report;
    checkHistory(report);
    std::string listPath = resolveDataFile(kSubjectListFile);
    // The list is replaced whole, so a temporary file of it is never half
    // of the list in use: only clutter to remove.
    for (const std::string& temp : tempFilesOf(listPath))
        report.problems.push_back(temp + ": left by a write of " + listPath + " that was cut short; remove it");
    std::string content, problem;
    if (!readFileIfThere(listPath, content, &problem)) {
        report.problems.push_back(problem);
        return report;
    }
    if (!isThere(listPath)) {
        report.problems.push_back(listPath + ": missing");
        return report;
    }
    std::string error;
    auto subjects = readAllSubjects(content, &error);
    if (!error.empty()) report.problems.push_back(listPath + ": " + error);
    report.subjects = static_cast<int>(subjects.size());
    if (report.subjects > kMaxSubjects)
        report.problems.push_back(listPath + ": " + std::to_string(report.subjects) + " subjects; certprep reads only the first " +
                                  std::to_string(kMaxSubjects));
    for (size_t k = 0; k < subjects.size(); ++k) {
        const std::string& name = subjects[k].name;
        std::string where = listPath + " entry " + std::to_string(k + 1) + ": ";
        if (!isSafeBaseName(name)) {
            report.problems.push_back(where + "\"" + name + "\" is no safe file name");
            continue;
        }
        size_t earlier = 0;
        while (earlier < k && strcasecmp(subjects[earlier].name.c_str(), name.c_str()) != 0) ++earlier;
        if (earlier < k) {
            report.problems.push_back(where + "\"" + name + "\" is listed already as entry " + std::to_string(earlier + 1));
            continue;
        }
        // certprep's subject list shows this much of a title; a longer one
        // runs past its column and shifts the rows after it.
        if (subjects[k].title.size() > kMaxTitle)
            report.problems.push_back(where + "title of " + std::to_string(subjects[k].title.size()) +
                                      " characters; the subject list shows " + std::to_string(kMaxTitle));
        if (name.size() > 8)
            report.problems.push_back(where + "\"" + name + "\" is longer than 8 characters, which the score log keeps");
        checkBank(name, report);
    }
    return report;
}
