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
                                         double retention) {
    std::vector<StandingLine> lines;
    struct stat st {};
    HistoryStore store;
    if (stat(kHistoryFile, &st) != 0 || !store.open(kHistoryFile, true) ||
        !standingLines(store, student, subject, now, retention, lines))
        lines.clear();
    return lines;
}

int runDue(const HistoryOptions& options, std::ostream& out, std::ostream& err) {
    HistoryStore store;
    if (!openHistory(store, err)) return kExitFailed;
    std::vector<StandingLine> lines;
    if (!standingLines(store, options.student, options.subject, options.now, options.retention, lines)) {
        err << "certprep-bank: " << store.problem() << "\n";
        return kExitFailed;
    }
    out << dueTable(lines, options.now);
    return kExitOk;
}

int runHistory(const HistoryOptions& options, std::ostream& out, std::ostream& err) {
    HistoryStore store;
    if (!openHistory(store, err)) return kExitFailed;
    if (options.csv) out << historyCsvHeader();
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
