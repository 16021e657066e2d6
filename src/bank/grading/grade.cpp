// Grading scans: every page of every file read, judged, scored and
// written to the CSV; pages that are no answer sheet are named and skipped.
#include "bank/grading/grade.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "bank/grading/annotate.h"
#include "bank/grading/item_report.h"
#include "bank/grading/scan_pages.h"
#include "bank/grading/sheet_reader.h"
#include "files/replace_file.h"
#include "platform/fault.h"

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

namespace {

struct Tally {
    int sheets = 0, skipped = 0, flagged = 0;
    bool failed = false;
};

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
    std::ostringstream csv;
    csv << "file,page,version,student,right,questions,answers,flags\n";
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
            // Standard output is often a terminal: no byte of a file name
            // may act on it there.
            csv << csvField(options.csv.empty() ? printableReport(scan) : scan) << "," << page << ","
                << r.code.version << "," << judged.student << "," << right << "," << r.code.key.size() << ","
                << judged.answers << "," << flagList(judged.flags) << "\n";
            ++tally.sheets;
            if (!judged.flags.empty()) ++tally.flagged;
            GradedSheet sheet{r.code.testId, r.code.version, r.code.key, r.code.item, judged.answers,
                              r.code.choiceOrder};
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
        }, [&](int page, const std::string& why) {
            err << printableReport(scan) << " page " << page << ": skipped, " << why << "\n";
            ++tally.skipped;
        });
        if (!problem.empty()) {
            err << "certprep-bank: " << printableReport(scan) << " " << problem << "\n";
            tally.failed = true;
        }
    }

    if (options.csv.empty()) out << csv.str();
    else if (!writeOut(options.csv, csv.str(), "CSV", err)) tally.failed = true;
    std::vector<TestAnalysis> analysis = analyseTests(graded);
    if (!options.reportCsv.empty() && !writeOut(options.reportCsv, itemReportCsv(analysis), "report", err))
        tally.failed = true;
    if (!options.report.empty()) {
        std::string problem;
        auto pdf = itemReportPdf(analysis, &problem);
        if (!pdf) err << "certprep-bank: the report cannot be made: " << problem << "\n";
        if (!pdf || !writeOut(options.report, *pdf, "report", err)) tally.failed = true;
    }
    if (!options.csv.empty())
        out << tally.sheets << (tally.sheets == 1 ? " sheet" : " sheets") << " graded, " << tally.skipped
            << " skipped, " << tally.flagged << " with marks to look at\n";
    if (tally.failed) return kGradeFailed;
    return tally.skipped || tally.flagged ? kGradeProblems : kGradeOk;
}
