// The history's tables and statements. Every answer is its own
// transaction, taken with BEGIN IMMEDIATE so that two writers queue on the
// busy timeout rather than meeting in a deadlock half way.
#include "history/history_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Each statement waits up to two seconds for another program's lock before failing busy.
constexpr int kBusyMilliseconds = 2000;
// Times are seconds; dividing by this gives the elapsed days that fsrs works in.
constexpr double kSecondsPerDay = 86400;
// A student's pace is the median of their latest right answers in the
// subject; under a handful it says nothing yet.
constexpr int kPaceAnswers = 50;
constexpr size_t kFewestForPace = 5;

// Memory rows are keyed by the question hash as well as the record number, so a record whose hash
// changes finds no row and starts again from firstState.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS answers (
    id INTEGER PRIMARY KEY,
    student TEXT NOT NULL,
    student_key TEXT NOT NULL,
    subject TEXT NOT NULL,
    record INTEGER NOT NULL,
    question_hash TEXT NOT NULL,
    answered_at REAL NOT NULL,
    choice TEXT NOT NULL,
    right INTEGER NOT NULL,
    seconds REAL NOT NULL,
    seconds_allowed REAL NOT NULL,
    rating INTEGER NOT NULL,
    review INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS answers_by_student ON answers (student_key, id);
CREATE TABLE IF NOT EXISTS memory (
    student_key TEXT NOT NULL,
    subject TEXT NOT NULL,
    record INTEGER NOT NULL,
    question_hash TEXT NOT NULL,
    student TEXT NOT NULL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    last_answer REAL NOT NULL,
    due REAL NOT NULL,
    answers INTEGER NOT NULL,
    lapses INTEGER NOT NULL,
    PRIMARY KEY (student_key, subject, record, question_hash)
) WITHOUT ROWID;
)";

// A prepared statement that finalizes itself.
class Statement {
public:
    // A statement that fails to prepare leaves stmt_ null; callers test the object before binding
    // or stepping it, and sqlite3_finalize accepts null.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound.
    Statement& bind(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, double v) {
        sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, int v) {
        sqlite3_bind_int(stmt_, i, v);
        return *this;
    }
    int step() { return sqlite3_step(stmt_); }
    // The length comes from sqlite3_column_bytes, so bytes past an embedded NUL are kept; a NULL
    // column gives an empty string.
    std::string text(int i) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }
    double real(int i) const { return sqlite3_column_double(stmt_, i); }
    int integer(int i) const { return sqlite3_column_int(stmt_, i); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The column order must match the SELECT lists in recordAnswer and memoryOf: subject, record,
// hash, stability, difficulty, last answer, due, answers, lapses.
MemoryRow rowFrom(const Statement& s) {
    MemoryRow row;
    row.subject = s.text(0);
    row.record = s.integer(1);
    row.hash = s.text(2);
    row.memory = {s.real(3), s.real(4)};
    row.lastAnswer = s.real(5);
    row.due = s.real(6);
    row.answers = s.integer(7);
    row.lapses = s.integer(8);
    return row;
}

// A name out of the file, fit for one line on a terminal.
std::string printableName(const std::string& name) {
    std::string out;
    // Only the first 40 bytes are shown, and every byte outside printable ASCII, each byte of a
    // UTF-8 letter too, becomes '?'.
    for (unsigned char c : name.substr(0, 40)) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return out;
}

// Takes a copy to reorder. For an even count, the lower middle is the largest value before the
// middle: {4, 1, 3, 2} gives upper 3 and lower 2, so 2.5. Callers pass at least kFewestForPace
// values.
double median(std::vector<double> values) {
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) return upper;
    return (*std::max_element(values.begin(), values.begin() + static_cast<long>(middle)) + upper) / 2;
}

}  // namespace

// sqlite3_close accepts a null handle, so this also holds for a store that never opened.
HistoryStore::~HistoryStore() { sqlite3_close(db_); }

// Always returns false, so callers can write return fail(...).
bool HistoryStore::fail(const std::string& what) {
    problem_ = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
}

// The error text stays in the handle for fail to read; the result is true only for SQLITE_OK.
bool HistoryStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool HistoryStore::open(const std::string& path, bool readOnly) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // Takes the result of fail only so that the message is read from the handle before the handle
    // is closed; always gives false.
    auto closeAfter = [&](bool) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    };
    // sqlite3_open_v2 may hand back a handle even when it fails, so the message is taken from that
    // handle and the handle is then closed.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) return closeAfter(fail("cannot open " + path));
    // The file is anybody's: nothing stored in it may run as a side effect
    // of the statements here, even if it was planted after the check below.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Set before the first query, so even the schema check waits out another program's lock.
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    if (!refuseForeignSchema(path)) return closeAfter(false);
    // The write-ahead log makes an answer one append: a killed program
    // keeps it, and no answer waits on the disk being synced.
    if (!readOnly) exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    // Reading the schema is the first real access: a file that is no
    // database shows here rather than at the first answer.
    if (!readOnly && (!exec(kSchema) || !addReviewColumn())) return closeAfter(fail("cannot set up " + path));
    // A read-only store cannot add the review column, so it notes whether the column is there, and
    // forEachAnswer picks its query by that.
    if (readOnly) {
        Statement has(db_, "SELECT 1 FROM pragma_table_info('answers') WHERE name='review'");
        hasReviewColumn_ = has && has.step() == SQLITE_ROW;
    }
    return true;
}

// Lists every trigger and view by type and name; one is named in full, several by their count and
// the first: "3 triggers or views (trigger t, ...)".
bool HistoryStore::refuseForeignSchema(const std::string& path) {
    Statement s(db_, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type, name");
    // A file that is no database fails here too; that is said where the
    // tables are first used, as before.
    if (!s) return true;
    std::vector<std::string> found;
    while (s.step() == SQLITE_ROW) found.push_back(s.text(0) + " " + printableName(s.text(1)));
    if (found.empty()) return true;
    problem_ = path + " holds " + (found.size() == 1 ? "a " + found[0] : std::to_string(found.size()) +
                                   " triggers or views (" + found[0] + ", ...)") +
               " that certprep did not make; it is not used: move it away to keep a review history";
    return false;
}

// A history from before review answers were kept gains their column, under
// the write lock so that two programs starting at once add it once.
bool HistoryStore::addReviewColumn() {
    auto present = [this] {
        Statement has(db_, "SELECT 1 FROM pragma_table_info('answers') WHERE name='review'");
        return has && has.step() == SQLITE_ROW;
    };
    // Checked once without a lock, then again under BEGIN IMMEDIATE, since another program may add
    // the column between the two checks.
    if (present()) return true;
    if (!exec("BEGIN IMMEDIATE")) return false;
    if ((present() || exec("ALTER TABLE answers ADD COLUMN review INTEGER NOT NULL DEFAULT 0")) && exec("COMMIT"))
        return true;
    // A failed ALTER or COMMIT ends here; the rollback undoes a half-made change.
    exec("ROLLBACK");
    return false;
}

// Only right answers given outside review count, the newest kPaceAnswers of them; a statement that
// cannot be prepared gives no pace, as do fewer than kFewestForPace answers.
std::optional<double> HistoryStore::usualSeconds(const std::string& key, const std::string& subject) {
    Statement s(db_,
                "SELECT seconds FROM answers WHERE student_key=? AND subject=? AND right=1 AND review=0"
                " ORDER BY id DESC LIMIT ?");
    if (!s) return std::nullopt;
    s.bind(1, key).bind(2, subject).bind(3, kPaceAnswers);
    std::vector<double> seconds;
    while (s.step() == SQLITE_ROW) seconds.push_back(s.real(0));
    if (seconds.size() < kFewestForPace) return std::nullopt;
    return median(std::move(seconds));
}

// Answers are written as they are given, so the latest come last: the scan
// runs back from the newest and stops at the first one before `since`,
// reading only the day's answers. A question is new since then when all its
// answers (its memory row counts them) lie after it.
std::optional<int> HistoryStore::firstAnsweredSince(const std::string& key, const std::string& subject,
                                                    double since) {
    if (!db_) return std::nullopt;
    Statement recent(db_,
                     "SELECT record, question_hash, answered_at FROM answers WHERE student_key=? AND subject=?"
                     " ORDER BY id DESC");
    Statement memory(db_, "SELECT answers FROM memory WHERE student_key=? AND subject=? AND record=? AND question_hash=?");
    // fail records the problem, and the comma expression then yields nullopt.
    if (!recent || !memory) return fail("cannot read the review history"), std::nullopt;
    recent.bind(1, key).bind(2, subject);
    // Counts each (record, hash) pair's answers since `since`; the step runs before the time test,
    // so the first older row ends the scan.
    std::map<std::pair<int, std::string>, int> answeredSince;
    int rc;
    while ((rc = recent.step()) == SQLITE_ROW && recent.real(2) >= since) answeredSince[{recent.integer(0), recent.text(1)}] += 1;
    // An older row stops the loop with SQLITE_ROW, which is not an error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail("cannot read the review history"), std::nullopt;
    int fresh = 0;
    for (const auto& [question, count] : answeredSince) {
        // Reset before binding the next question so that the statement can step again.
        sqlite3_reset(memory.get());
        memory.bind(1, key).bind(2, subject).bind(3, question.first).bind(4, question.second);
        rc = memory.step();
        // Example: a question answered 3 times since, with 3 answers in its memory row, is new;
        // with 5 it was answered before. A pair without a memory row is not counted.
        if (rc == SQLITE_ROW && memory.integer(0) <= count) fresh += 1;
        else if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail("cannot read the review history"), std::nullopt;
    }
    return fresh;
}

bool HistoryStore::recordAnswer(const GivenAnswer& a, double retention) {
    if (!db_) return false;
    // The write lock is taken first, so the pace read, the insert and the memory update all see
    // one state, and no other writer comes between them.
    if (!exec("BEGIN IMMEDIATE")) return fail("cannot write the review history");
    const std::string key = studentKey(a.student);
    // The pace is read before this answer is inserted, so the answer does not weigh in its own
    // rating.
    const fsrs::Rating rating =
        fsrs::rateAnswer(a.right, a.secondsTaken, a.secondsAllowed, usualSeconds(key, a.subject));
    bool ok = true;
    {
        // Each statement lives in its own block, so it is finalized before COMMIT or ROLLBACK ends
        // the transaction.
        Statement insert(db_,
                         "INSERT INTO answers (student, student_key, subject, record, question_hash, answered_at,"
                         " choice, right, seconds, seconds_allowed, rating, review) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        ok = insert && insert.bind(1, a.student).bind(2, key).bind(3, a.subject).bind(4, a.question.record)
                           .bind(5, a.question.hash).bind(6, a.answeredAt).bind(7, a.choice).bind(8, a.right ? 1 : 0)
                           .bind(9, a.secondsTaken).bind(10, a.secondsAllowed).bind(11, static_cast<int>(rating))
                           .bind(12, a.review ? 1 : 0).step() == SQLITE_DONE;
    }
    MemoryRow row;
    bool seen = false;
    if (ok) {
        Statement find(db_,
                       "SELECT subject, record, question_hash, stability, difficulty, last_answer, due, answers, lapses"
                       " FROM memory WHERE student_key=? AND subject=? AND record=? AND question_hash=?");
        ok = static_cast<bool>(find);
        if (ok) {
            find.bind(1, key).bind(2, a.subject).bind(3, a.question.record).bind(4, a.question.hash);
            int rc = find.step();
            // No row means the first answer to this record with this hash.
            seen = rc == SQLITE_ROW;
            if (seen) row = rowFrom(find);
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        }
    }
    if (ok) {
        // Elapsed time is turned into days; under one day, nextState applies its same-sitting
        // rule.
        row.memory = seen ? fsrs::nextState(row.memory, (a.answeredAt - row.lastAnswer) / kSecondsPerDay, rating)
                          : fsrs::firstState(rating);
        row.lastAnswer = a.answeredAt;
        // Example: with retention 0.9 the interval equals the stability, so a stability of 10 days
        // puts due 864000 seconds after this answer.
        row.due = a.answeredAt + fsrs::intervalDays(row.memory.stability, retention) * kSecondsPerDay;
        row.answers += 1;
        if (rating == fsrs::Rating::Again) row.lapses += 1;
        // INSERT OR REPLACE on the primary key overwrites the earlier row, and with it the student
        // name, with the one typed latest.
        Statement put(db_,
                      "INSERT OR REPLACE INTO memory (student_key, subject, record, question_hash, student, stability,"
                      " difficulty, last_answer, due, answers, lapses) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        ok = put && put.bind(1, key).bind(2, a.subject).bind(3, a.question.record).bind(4, a.question.hash)
                        .bind(5, a.student).bind(6, row.memory.stability).bind(7, row.memory.difficulty)
                        .bind(8, row.lastAnswer).bind(9, row.due).bind(10, row.answers).bind(11, row.lapses)
                        .step() == SQLITE_DONE;
    }
    if (ok && exec("COMMIT")) return true;
    // fail runs before ROLLBACK, so the message is that of the step that failed, a failed COMMIT
    // included.
    fail("cannot write the review history");
    exec("ROLLBACK");
    return false;
}

// Nullopt on any error; an empty vector when the student has nothing in the subject.
std::optional<std::vector<MemoryRow>> HistoryStore::memoryOf(const std::string& key, const std::string& subject) {
    if (!db_) return std::nullopt;
    Statement s(db_,
                "SELECT subject, record, question_hash, stability, difficulty, last_answer, due, answers, lapses"
                " FROM memory WHERE student_key=? AND subject=?");
    if (!s) return fail("cannot read the review history"), std::nullopt;
    s.bind(1, key).bind(2, subject);
    std::vector<MemoryRow> rows;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) rows.push_back(rowFrom(s));
    if (rc != SQLITE_DONE) return fail("cannot read the review history"), std::nullopt;
    return rows;
}

std::optional<std::vector<StudentSubject>> HistoryStore::studentSubjects() {
    if (!db_) return std::nullopt;
    // The name is the one typed at the latest answer of that student.
    Statement s(db_,
                "SELECT m.student_key, m.subject,"
                " (SELECT a.student FROM answers a WHERE a.student_key = m.student_key ORDER BY a.id DESC LIMIT 1)"
                " FROM memory m GROUP BY m.student_key, m.subject ORDER BY m.student_key, m.subject");
    if (!s) return fail("cannot read the review history"), std::nullopt;
    // Columns come back as key, subject and name, and are taken in the order key, name, subject; a
    // key with no answers rows gets an empty name.
    std::vector<StudentSubject> out;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back({s.text(0), s.text(2), s.text(1)});
    if (rc != SQLITE_DONE) return fail("cannot read the review history"), std::nullopt;
    return out;
}

bool HistoryStore::forEachAnswer(const std::string& key, const std::function<void(const LoggedAnswer&)>& visit) {
    if (!db_) return false;
    // An empty key reads every student's answers in the order they were written; a history without
    // the review column reads 0 in its place.
    Statement s(db_, hasReviewColumn_
                         ? "SELECT student, subject, record, question_hash, answered_at, choice, right, seconds,"
                           " seconds_allowed, rating, review FROM answers WHERE ?1 = '' OR student_key = ?1 ORDER BY id"
                         : "SELECT student, subject, record, question_hash, answered_at, choice, right, seconds,"
                           " seconds_allowed, rating, 0 FROM answers WHERE ?1 = '' OR student_key = ?1 ORDER BY id");
    if (!s) return fail("cannot read the review history");
    s.bind(1, key);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        LoggedAnswer a;
        a.given.student = s.text(0);
        a.given.subject = s.text(1);
        a.given.question = {s.integer(2), s.text(3)};
        a.given.answeredAt = s.real(4);
        a.given.choice = s.text(5);
        a.given.right = s.integer(6) != 0;
        a.given.secondsTaken = s.real(7);
        a.given.secondsAllowed = s.real(8);
        // The rating comes back as the stored number, not as an fsrs::Rating.
        a.rating = s.integer(9);
        a.given.review = s.integer(10) != 0;
        visit(a);
    }
    // fail returns false, so an error while stepping gives false after the rows read so far were
    // visited.
    return rc == SQLITE_DONE || fail("cannot read the review history");
}
