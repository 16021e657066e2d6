// Grading scans: every page of every file read, judged, scored and
// written to the CSV; pages that are no answer sheet are named and skipped.
#include "bank/grading/grade.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "bank/grading/annotate.h"
#include "bank/grading/item_report.h"
#include "bank/grading/paper_scores.h"
#include "bank/grading/roster.h"
#include "bank/grading/scan_pages.h"
#include "bank/grading/sheet_reader.h"
#include "files/csv_cells.h"
#include "files/data_files.h"
#include "files/replace_file.h"
#include "paper/paper_record.h"
#include "paper/paper_size.h"
#include "platform/fault.h"

namespace {

struct Tally {
    int sheets = 0, skipped = 0, flagged = 0, strangers = 0;
    bool failed = false;
};

// One graded sheet, as the CSV, the gradebook and the score log want it.
struct SheetRow {
    std::string scan;
    int page = 0;
    char version = 'A';
    std::string student, answers, flags, testId;
    int right = 0, questions = 0;
    std::time_t scanned = 0;
};

std::string percentText(int right, int questions) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", questions > 0 ? 100.0 * right / questions : 0.0);
    return text;
}

std::time_t scanTime(const std::string& scan) {
    struct stat st {};
    return stat(scan.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
}

// The records `paper` kept of the tests graded, by identity; a test
// printed elsewhere has none and is named by its identity alone.
std::map<std::string, PaperRecord> testRecords(const std::vector<SheetRow>& rows) {
    std::map<std::string, PaperRecord> records;
    for (const SheetRow& r : rows) {
        if (records.count(r.testId)) continue;
        std::string path = paperRecordPath(r.testId);
        auto text = path.empty() ? std::nullopt : readWholeFile(path);
        auto record = text ? DecodePaperRecord(*text) : std::nullopt;
        if (record && record->testId == r.testId) records.emplace(r.testId, *record);
    }
    return records;
}

std::string titleOf(const std::map<std::string, PaperRecord>& records, const std::string& testId) {
    auto r = records.find(testId);
    return r != records.end() && !r->second.title.empty() ? r->second.title : testId;
}

std::string flagList(const std::vector<std::string>& flags) {
    std::string joined;
    for (const std::string& f : flags) joined += (joined.empty() ? "" : " ") + f;
    return joined;
}

// The annotated image's name: the scan's name and the page. Scans of the
// same name from two folders (or a.pdf beside a.png) must not overwrite
// each other's images in one run, so a name taken already gets a number.
std::string annotatedName(const std::string& dir, const std::string& scan, int page, std::set<std::string>& taken) {
    std::string stem = std::filesystem::path(scan).stem().string();
    for (int n = 1;; ++n) {
        std::string name = stem + (n > 1 ? "-" + std::to_string(n) : "") + "-p" + std::to_string(page) + ".png";
        if (taken.insert(name).second) return (std::filesystem::path(dir) / name).string();
    }
}

bool writeOut(const std::string& path, const std::string& bytes, const char* what, std::ostream& err) {
    std::string problem;
    if (replaceFile(path, bytes, &problem)) return true;
    err << "certprep-bank: the " << what << " " << printableReport(path) << " cannot be written: " << problem << "\n";
    return false;
}

}  // namespace

int runGrade(const GradeOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.annotateDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.annotateDir, ec);
        if (!std::filesystem::is_directory(options.annotateDir)) {
            err << "certprep-bank: cannot make the folder " << printableReport(options.annotateDir) << "\n";
            return kGradeFailed;
        }
    }
    Roster roster;
    if (!options.roster.empty()) {
        std::string problem;
        auto text = readWholeFile(options.roster);
        auto read = text ? readRoster(*text, &problem) : std::nullopt;
        if (!read) {
            err << "certprep-bank: the roster " << printableReport(options.roster) << " "
                << (text ? problem : "cannot be read") << "\n";
            return kGradeFailed;
        }
        roster = std::move(*read);
    }
    std::vector<SheetRow> rows;
    std::vector<GradedSheet> graded;
    Tally tally;
    std::set<std::string> annotatedNames;
    for (const std::string& scan : options.scans) {
        std::string problem = forEachScanPage(scan, [&](int page, const cv::Mat& grey) {
            std::string where = printableReport(scan) + " page " + std::to_string(page);
            SheetOutcome outcome = readSheet(grey);
            if (!outcome.reading) {
                err << where << ": skipped, " << outcome.skipped << "\n";
                ++tally.skipped;
                return;
            }
            const SheetReading& r = *outcome.reading;
            JudgedSheet judged = judgeSheet(r.darkness);
            int right = countRight(judged.answers, r.code.key);
            rows.push_back({scan, page, r.code.version, judged.student, judged.answers, flagList(judged.flags),
                            r.code.testId, right, static_cast<int>(r.code.key.size()), scanTime(scan)});
            ++tally.sheets;
            if (!judged.flags.empty()) ++tally.flagged;
            GradedSheet sheet{r.code.testId, r.code.version, r.code.key, r.code.item, judged.answers,
                              r.code.choiceOrder, r.code.choices};
            if (sheet.item.empty())
                for (size_t q = 0; q < sheet.key.size(); ++q) sheet.item.push_back(static_cast<int>(q) + 1);
            graded.push_back(std::move(sheet));
            if (!options.annotateDir.empty()) {
                std::string path = annotatedName(options.annotateDir, scan, page, annotatedNames), why;
                if (!writePng(path, annotateSheet(grey, r, judged), &why)) {
                    err << "certprep-bank: " << printableReport(path) << " " << why << "\n";
                    tally.failed = true;
                }
            }
        });
        if (!problem.empty()) {
            err << "certprep-bank: " << printableReport(scan) << " " << problem << "\n";
            tally.failed = true;
        }
    }

    // Standard output is often a terminal: no byte of a file name or a
    // roster may act on it there.
    auto cell = [&](const std::string& text) { return csvText(options.csv.empty() ? printableReport(text) : text); };
    std::ostringstream csv;
    csv << "file,page,version,student,name,right,questions,percent,answers,flags";
    for (const std::string& h : roster.otherHeads) csv << "," << cell(h);
    csv << "\n";
    std::set<const RosterEntry*> present;
    for (const SheetRow& r : rows) {
        const RosterEntry* who = roster.find(r.student);
        if (who) present.insert(who);
        if (!options.roster.empty() && !who) {
            err << printableReport(r.scan) << " page " << r.page << ": student "
                << (r.student.empty() ? "number not marked" : r.student + " is not on the roster") << "\n";
            ++tally.strangers;
        }
        csv << cell(r.scan) << "," << r.page << "," << r.version << "," << cell(r.student) << ","
            << (who ? cell(who->name) : "") << "," << r.right << "," << r.questions << "," << percentText(r.right, r.questions) << "," << r.answers
            << "," << r.flags;
        for (size_t c = 0; c < roster.otherHeads.size(); ++c)
            csv << "," << (who ? cell(who->others[c]) : "");
        csv << "\n";
    }
    for (const RosterEntry& e : roster.entries)
        if (!present.count(&e)) err << "no sheet from " << printableReport(e.number + " " + e.name) << "\n";

    if (options.csv.empty()) out << csv.str();
    else if (!writeOut(options.csv, csv.str(), "CSV", err)) tally.failed = true;

    std::map<std::string, PaperRecord> records = testRecords(rows);
    std::vector<TestAnalysis> analysis = analyseTests(graded);
    for (TestAnalysis& t : analysis)
        if (auto r = records.find(t.testId); r != records.end()) nameTest(t, r->second);
    if (!options.gradebook.empty()) {
        std::vector<std::string> heads;
        std::map<std::string, int> column;
        for (const TestAnalysis& t : analysis) {
            column[t.testId] = static_cast<int>(heads.size());
            heads.push_back(titleOf(records, t.testId) + " (out of " + std::to_string(t.questions) + ")");
        }
        std::vector<GradebookSheet> marks;
        for (const SheetRow& r : rows) marks.push_back({r.student, column[r.testId], r.right});
        if (!writeOut(options.gradebook, gradebookCsv(roster, heads, marks), "gradebook", err)) tally.failed = true;
    }
    if (!options.reportCsv.empty() &&
        !writeOut(options.reportCsv, itemReportCsv(analysis, options.reportVersion), "report", err))
        tally.failed = true;
    if (!options.report.empty()) {
        std::string problem;
        PaperChoice paper = paperFromEnvironment();
        if (!paper.problem.empty()) err << "certprep-bank: " << paper.problem << "\n";
        auto pdf = itemReportPdf(analysis, options.reportVersion, paper.paper, &problem);
        if (!pdf) err << "certprep-bank: the report cannot be made: " << problem << "\n";
        if (!pdf || !writeOut(options.report, *pdf, "report", err)) tally.failed = true;
    }
    if (options.record) {
        std::vector<PaperScore> scores;
        for (const SheetRow& r : rows) {
            const RosterEntry* who = roster.find(r.student);
            scores.push_back({r.testId, titleOf(records, r.testId), r.student, who ? who->name : r.student, r.right,
                              r.questions, r.scanned});
        }
        // The summary goes where the CSV does not.
        std::ostringstream said;
        if (recordPaperScores(scores, said, err) < 0) tally.failed = true;
        (options.csv.empty() ? err : out) << said.str();
    }
    if (!options.csv.empty())
        out << tally.sheets << (tally.sheets == 1 ? " sheet" : " sheets") << " graded, " << tally.skipped
            << " skipped, " << tally.flagged << " with marks to look at\n";
    if (tally.failed) return kGradeFailed;
    return tally.skipped || tally.flagged || tally.strangers ? kGradeProblems : kGradeOk;
}
