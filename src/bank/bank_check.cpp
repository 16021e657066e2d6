// Each rule adds its problem and the check goes on, so that one run shows
// everything there is to mend.
#include "bank/bank_check.h"

#include <strings.h>

#include "files/data_files.h"
#include "files/subject_list.h"
#include "files/subject_pair.h"

namespace {

void checkRecords(const SubjectPair& bank, CheckReport& report) {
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

void checkBank(const std::string& name, CheckReport& report) {
    SubjectPair bank(name);
    bank.readAsTheyStand();
    for (const std::string& temp : bank.leftoverTempFiles())
        report.problems.push_back(temp + ": left by a write that was cut short; an import of " + name + " finishes it");
    bool hasQuestions = readWholeFile(bank.questionPath()).has_value();
    bool hasAnswers = readWholeFile(bank.answerPath()).has_value();
    if (!hasQuestions) report.problems.push_back(bank.questionPath() + ": missing");
    if (!hasAnswers) report.problems.push_back(bank.answerPath() + ": missing");
    if (!hasQuestions && !hasAnswers) return;
    for (std::string& p : bank.problems()) report.problems.push_back(std::move(p));
    long count = bank.count();
    if (count > kMaxQuestions)
        report.problems.push_back(bank.questionPath() + ": " + std::to_string(count) + " questions, more than the " +
                                  std::to_string(kMaxQuestions) + " a test can draw from");
    report.questions += count;
    checkRecords(bank, report);
}

}  // namespace

CheckReport checkSubjects() {
    CheckReport report;
    std::string listPath = resolveDataFile(kSubjectListFile);
    auto list = readWholeFile(listPath);
    if (!list) {
        report.problems.push_back(listPath + ": missing");
        return report;
    }
    std::string error;
    auto subjects = readAllSubjects(*list, &error);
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
        if (name.size() > 8)
            report.problems.push_back(where + "\"" + name + "\" is longer than 8 characters, which the score log keeps");
        checkBank(name, report);
    }
    return report;
}
