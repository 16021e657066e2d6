// The ledger lies beside the test's record, papers/<id>.recorded, one
// student number a line. It is held locked while the log is appended to,
// so that two gradings of the same sheets at once still record each once.
#include "bank/grading/paper_scores.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "bank/grading/roster.h"
#include "files/data_files.h"
#include "files/record_file.h"
#include "paper/paper_record.h"
#include "platform/code_page.h"
#include "platform/fault.h"
#include "platform/rounding.h"

namespace {

std::string timeText(std::time_t when, const char* format) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// One test's ledger, open and locked for as long as it lives.
class Ledger {
public:
    // Opening with O_APPEND makes every write land at the end of the file, whatever was read
    // before it, and O_NOFOLLOW refuses a symbolic link at the path. The exclusive flock waits
    // until any other grading holding this ledger lets go, and it stays held until the destructor
    // closes the descriptor. If either the open or the lock fails, ok_ stays false and nothing is
    // read.
    explicit Ledger(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) return;
        std::string text;
        char buffer[4096];
        // pread reads at an explicit offset, the length read so far, so the descriptor's position
        // is left alone; the loop stops at end of file (0) or on an error (-1).
        for (ssize_t n; (n = pread(fd_, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        // Only lines ended by '\n' are taken: for "12\n34" the set gets "12" and not "34".
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            recorded_.insert(text.substr(start, end - start));
        ok_ = true;
    }
    // Closing the descriptor also releases the flock taken in the constructor.
    ~Ledger() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    bool has(const std::string& key) const { return recorded_.count(key) > 0; }
    // A short or failed write returns false before the key enters the set, so has() still answers
    // from what was written.
    bool add(const std::string& key) {
        std::string line = key + "\n";
        if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
        recorded_.insert(key);
        return true;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
    std::set<std::string> recorded_;
};

}  // namespace

// The percent is taken from the counts: 17 right of 20 gives 100.0 * 17 / 20 = 85.0, and a test
// with no questions gives 0 rather than dividing by zero.
ScoreRecord paperScoreRecord(const PaperScore& s) {
    ScoreRecord r;
    r.testDate = timeText(s.when, "%m-%d-%Y");
    r.testTime = timeText(s.when, "%H:%M:%S");
    r.takerName = fixedWidth(storedCodePage().encode(s.name), 20);
    r.subjectName = fixedWidth(storedCodePage().encode(s.subject), 8);
    r.questionCount = toInt16(s.questions);
    r.rightCount = toInt16(s.right);
    r.scorePercent = toInt16(s.questions > 0 ? 100.0 * s.right / s.questions : 0);
    r.elapsedSeconds = 0;   // a paper test's time is not known
    return r;
}

// For each sheet, the log record is appended while that test's ledger is locked, and the key is
// added only after that. A second grading waiting on the same lock therefore finds the key once it
// gets in. The -1 returns leave every score written before them in place.
int recordPaperScores(const std::vector<PaperScore>& scores, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The error is ignored here; a folder that cannot be made shows up as a ledger that cannot be
    // opened.
    std::filesystem::create_directories(kPaperRecordFolder, ec);
    FaultRule faults;
    faults.skipFaults = true;
    RecordFile log(faults);
    if (!log.open(resolveDataFile(kScoreFile), ScoreRecord::kLength)) {
        err << "certprep-bank: the score log " << kScoreFile << " cannot be opened\n";
        return -1;
    }
    int written = 0, again = 0;
    for (const PaperScore& s : scores) {
        // Keys are normalised, so "00450" on one sheet and "450" on another count as the same
        // student in the ledger.
        std::string key = studentNumberKey(s.student);
        if (key.empty()) {
            err << "certprep-bank: a sheet of test " << s.testId << " has no readable student number: not recorded\n";
            continue;
        }
        std::string path = paperLedgerPath(s.testId);
        if (path.empty()) {
            err << "certprep-bank: a sheet's test is named \"" << s.testId
                << "\", which paper never names a test: not recorded\n";
            continue;
        }
        // Each sheet opens and locks its test's ledger anew, and releases it at the end of the
        // iteration.
        Ledger ledger(path);
        if (!ledger.ok()) {
            err << "certprep-bank: the ledger of test " << s.testId << " cannot be used: nothing recorded for it\n";
            return -1;
        }
        if (ledger.has(key)) {
            ++again;
            continue;
        }
        if (!log.append(paperScoreRecord(s).encode())) {
            err << "certprep-bank: the score log " << kScoreFile << " cannot be written\n";
            return -1;
        }
        if (!ledger.add(key)) {
            err << "certprep-bank: the ledger of test " << s.testId << " cannot be written\n";
            return -1;
        }
        ++written;
    }
    out << written << (written == 1 ? " score" : " scores") << " added to " << kScoreFile;
    if (again) out << ", " << again << " recorded before";
    out << "\n";
    return written;
}
