// `due` and `history`: the review history read back for a student or a
// teacher.
#include "bank/history_commands.h"

#include <sys/stat.h>

#include "bank/commands.h"
#include "bank/history_report.h"
#include "history/history_store.h"
#include "platform/code_page.h"

namespace {

// SQLite would take a missing file for an empty database; say plainly
// that there is none.
bool openHistory(HistoryStore& store, std::ostream& err) {
    struct stat st {};
    if (stat(kHistoryFile, &st) != 0) {
        err << "certprep-bank: no review history (" << kHistoryFile << ") here\n";
        return false;
    }
    if (!store.open(kHistoryFile, true)) {
        err << "certprep-bank: " << store.problem() << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::vector<StandingLine> standingsIfAny(const std::string& student, const std::string& subject, double now,
                                         double retention, double recallAt, std::ostream& err) {
    std::vector<StandingLine> lines;
    struct stat st {};
    if (stat(kHistoryFile, &st) != 0) return lines;
    HistoryStore store;
    if (!store.open(kHistoryFile, true) || !standingLines(store, student, subject, now, retention, lines, {recallAt, {}})) {
        err << "certprep-bank: " << store.problem() << "; shown without the review history\n";
        lines.clear();
    }
    return lines;
}

int runDue(const HistoryOptions& options, std::ostream& out, std::ostream& err) {
    HistoryStore store;
    if (!openHistory(store, err)) return kExitFailed;
    std::vector<StandingLine> lines;
    const std::vector<double> days = forecastDays(options.now);
    if (!standingLines(store, options.student, options.subject, options.now, options.retention, lines,
                       {options.horizon.at, days})) {
        err << "certprep-bank: " << store.problem() << "\n";
        return kExitFailed;
    }
    out << dueTable(lines, options.now, options.horizon, days);
    return kExitOk;
}

int runHistory(const HistoryOptions& options, std::ostream& out, std::ostream& err) {
    HistoryStore store;
    if (!openHistory(store, err)) return kExitFailed;
    out << (options.csv ? historyCsvHeader() : historyTextHeader());
    // Names typed on the command line are UTF-8; the history keeps them as
    // certprep stored them.
    const std::string subject = studentKey(storedCodePage().encode(options.subject));
    bool ok = store.forEachAnswer(studentKey(storedCodePage().encode(options.student)), [&](const LoggedAnswer& a) {
        if (!subject.empty() && studentKey(a.given.subject) != subject) return;
        out << (options.csv ? historyCsvRow(a) : historyTextRow(a));
    });
    if (!ok) {
        err << "certprep-bank: " << store.problem() << "\n";
        return kExitFailed;
    }
    return kExitOk;
}
