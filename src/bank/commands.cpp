// import, export, check, scores and print.
#include "bank/commands.h"

#include <algorithm>

#include "bank/bank_check.h"
#include "bank/report_text.h"
#include "bank/score_list.h"
#include "files/subject_entries.h"
#include "files/data_files.h"
#include "files/replace_file.h"
#include "files/records.h"
#include "files/subject_pair.h"
#include "paper/paper_size.h"
#include "pdf/printout_pdf.h"

namespace {

std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first field of the record that comes back different, for export.
std::string firstDifference(const BankQuestion& stored, const BankQuestion& again) {
    for (int k = 1; k <= 3; ++k)
        if (stored.question.textLine(k) != again.question.textLine(k))
            return "question line " + std::to_string(k) + " would change";
    if (stored.question.spareWord != again.question.spareWord)
        return "its spare word (" + std::to_string(stored.question.spareWord) + ") would be lost";
    for (int k = 1; k <= 5; ++k)
        if (stored.answer.choiceLine(k) != again.answer.choiceLine(k))
            return std::string("choice ") + static_cast<char>('A' + k - 1) + " would change";
    return "its right choice would change";
}

// The subject list with the new subject in it, or the reason it cannot be.
std::optional<std::string> listWithSubject(const ImportOptions& options, bool* added, std::string* problem) {
    std::string title = trimBlanks(options.title.empty() ? options.subject : options.title);
    std::string why;
    auto cp437Title = toBankText(title, &why);
    if (!cp437Title) {
        *problem = "The title cannot be written: " + why + ".";
        return std::nullopt;
    }
    auto list = subjectListWith(readWholeFile(resolveDataFile(kSubjectListFile)), options.subject, *cp437Title,
                                added, problem);
    // certprep's subject list has room for this much of a new title.
    if (*added && cp437Title->size() > kMaxTitle) {
        *problem = "A title has at most " + std::to_string(kMaxTitle) + " characters.";
        return std::nullopt;
    }
    return list;
}

}  // namespace

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
    if (!isValidSubjectName(options.subject)) {
        err << "certprep-bank: a subject name is 1 to 8 letters, digits, _ or -, not \"" << options.subject << "\"\n";
        return kExitFailed;
    }
    auto text = readWholeFile(options.file);
    if (!text) {
        err << "certprep-bank: cannot read " << options.file << "\n";
        return kExitFailed;
    }
    BankFormat format = options.format.value_or(formatOfFile(options.file));
    ImportResult result = importQuestions(format, *text);

    std::string problem;
    SubjectPair bank(options.subject);
    if (!bank.settle(&problem)) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    bank.readAsTheyStand();
    std::vector<BankQuestion> questions;
    if (!options.replace) {
        auto problems = bank.problems();
        for (const std::string& p : problems) err << p << "\n";
        if (!problems.empty()) {
            err << "certprep-bank: " << options.subject << " left unchanged; mend its files or import with --replace\n";
            return kExitFailed;
        }
        questions = bank.questions();
    }
    size_t room = questions.size() < kMaxQuestions ? kMaxQuestions - questions.size() : 0;
    for (size_t k = room; k < result.questions.size(); ++k)
        result.skipped.push_back({result.questions[k].line, "the subject is full (" + std::to_string(kMaxQuestions) + " questions)"});
    if (result.questions.size() > room) result.questions.resize(room);

    std::stable_sort(result.skipped.begin(), result.skipped.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    for (const Diagnostic& d : result.skipped) err << options.file << ":" << d.line << ": " << d.reason << "\n";
    if (result.questions.empty()) {
        out << "imported 0, skipped " << result.skipped.size() << ": " << options.subject << " left unchanged\n";
        return kExitProblems;
    }

    bool added = false;
    auto list = listWithSubject(options, &added, &problem);
    if (!list) {
        if (!problem.empty() && problem.back() != '.') problem += '.';
        err << "certprep-bank: " << problem << " Nothing imported.\n";
        return kExitFailed;
    }
    for (ImportedQuestion& q : result.questions) questions.push_back(std::move(q.bank));
    if (!bank.replaceAll(questions, &problem)) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    if (added && !replaceFile(resolveDataFile(kSubjectListFile), *list, &problem)) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    out << "imported " << result.questions.size() << ", skipped " << result.skipped.size() << ": " << options.subject
        << " holds " << plural(questions.size(), "question", "questions");
    if (added) out << ", added to " << kSubjectListFile;
    out << "\n";
    return result.skipped.empty() ? kExitOk : kExitProblems;
}

int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    if (!isSafeBaseName(options.subject)) {
        err << "certprep-bank: \"" << options.subject << "\" is no subject name\n";
        return kExitFailed;
    }
    SubjectPair bank(options.subject);
    bank.readAsTheyStand();
    if (!readWholeFile(bank.questionPath()) && !readWholeFile(bank.answerPath())) {
        err << "certprep-bank: no files of subject " << options.subject << " here\n";
        return kExitFailed;
    }
    int status = kExitOk;
    for (const std::string& p : bank.problems()) {
        err << p << "\n";
        status = kExitProblems;
    }
    std::string text = exportPreamble(options.format);
    auto questions = bank.questions();
    for (size_t n = 0; n < questions.size(); ++n) {
        std::string one = exportQuestion(options.format, questions[n]);
        text += one;
        // Every question is read back at once: one that would not come back
        // byte for byte is said now, not found after the next import.
        ImportResult again = importQuestions(options.format, exportPreamble(options.format) + one);
        std::string why;
        if (!again.skipped.empty()) why = again.skipped.front().reason;
        else if (again.questions.size() != 1) why = "it does not read back as one question";
        else if (again.questions[0].bank.question.encode() != questions[n].question.encode() ||
                 again.questions[0].bank.answer.encode() != questions[n].answer.encode())
            why = firstDifference(questions[n], again.questions[0].bank);
        if (!why.empty()) {
            err << bank.questionPath() << " record " << n + 1 << ": will not import back the same: " << why << "\n";
            status = kExitProblems;
        }
    }
    if (options.output.empty()) {
        out << text;
        return status;
    }
    std::string problem;
    if (!replaceFile(options.output, text, &problem)) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    out << "exported " << plural(questions.size(), "question", "questions") << " of " << options.subject << " to "
        << options.output << "\n";
    return status;
}

int runCheck(std::ostream& out, std::ostream& err) {
    CheckReport report = checkSubjects();
    for (const std::string& p : report.problems) err << p << "\n";
    out << plural(static_cast<size_t>(report.subjects), "subject", "subjects") << ", "
        << plural(static_cast<size_t>(report.questions), "question", "questions") << ", "
        << (report.problems.empty() ? "no problems" : plural(report.problems.size(), "problem", "problems")) << "\n";
    return report.problems.empty() ? kExitOk : kExitProblems;
}

int runScores(bool csv, std::ostream& out, std::ostream& err) {
    std::string path = resolveDataFile(kScoreFile);
    auto log = readWholeFile(path);
    if (!log) {
        err << "certprep-bank: no score log (" << kScoreFile << ") here\n";
        return kExitFailed;
    }
    out << (csv ? scoreCsv(*log) : scoreTable(*log));
    if (size_t extra = log->size() % ScoreRecord::kLength) {
        err << path << ": " << extra << " bytes past the last whole record left out\n";
        return kExitProblems;
    }
    return kExitOk;
}

int runPrint(const std::string& stream, const std::string& pdf, std::ostream& out, std::ostream& err) {
    auto bytes = readWholeFile(stream);
    if (!bytes) {
        err << "certprep-bank: cannot read " << stream << "\n";
        return kExitFailed;
    }
    std::string target = pdf;
    if (target.empty()) {
        auto slash = stream.rfind('/');
        auto dot = stream.rfind('.');
        target = (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? stream : stream.substr(0, dot)) + ".pdf";
    }
    PaperChoice paper = paperFromEnvironment();
    if (!paper.problem.empty()) err << "certprep-bank: " << shownText(paper.problem) << "\n";
    auto slash = stream.rfind('/');
    std::string footer = asciiText(slash == std::string::npos ? stream : stream.substr(slash + 1)) + "   " + todayText();
    std::string problem;
    if (!renderPrintoutPdf({PrintoutPart{*bytes, footer, std::nullopt, true}}, paper.paper, target, &problem)) {
        err << "certprep-bank: " << problem << "\n";
        return kExitFailed;
    }
    out << "wrote " << target << "\n";
    return kExitOk;
}
