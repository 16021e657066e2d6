// The history's database for real: answers and memory written in one
// transaction each, two writers on one file, a student's typed name
// variants gathered, a file that is no database, and the practice order and
// standing worked from what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "history/history_store.h"
#include "history/review_history.h"
#include "support/harness.h"

#include <sqlite3.h>

namespace {

constexpr double kDay = 86400;
constexpr double kStart = 1.8e9;  // some time in 2027

// Builds one answer in subject alg, hashed as h plus the record number, the same as Keys gives, so
// memory rows match the bank's keys. A right answer chooses A and a wrong one B. The limit is 60
// s, so its last tenth starts at 54 s.
GivenAnswer Answer(const std::string& student, int record, bool right, double at, double seconds = 10) {
    GivenAnswer a;
    a.student = student;
    a.subject = "alg";
    a.question = {record, "h" + std::to_string(record)};
    a.answeredAt = at;
    a.choice = right ? "A" : "B";
    a.right = right;
    a.secondsTaken = seconds;
    a.secondsAllowed = 60;
    return a;
}

// Bank keys for records 1 to count, hashed the way Answer hashes them.
std::vector<QuestionKey> Keys(int count) {
    std::vector<QuestionKey> keys;
    for (int r = 1; r <= count; ++r) keys.push_back({r, "h" + std::to_string(r)});
    return keys;
}

// Gathers the log in recorded order. An empty key takes every student; any other key takes only
// the student with that key.
std::vector<LoggedAnswer> AllAnswers(HistoryStore& store, const std::string& key = "") {
    std::vector<LoggedAnswer> out;
    EXPECT_TRUE(store.forEachAnswer(key, [&](const LoggedAnswer& a) { out.push_back(a); })) << store.problem();
    return out;
}

}  // namespace

TEST(HistoryStore, KeepsEveryAnswerAndMovesTheMemoryOn) {
    TempDir dir;
    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db")) << store.problem();
    // The third answer differs from the first only in spacing and case, so it is a second answer
    // to record 2 by the same student.
    ASSERT_TRUE(store.recordAnswer(Answer("Ann Lee", 2, false, kStart), 0.9)) << store.problem();
    ASSERT_TRUE(store.recordAnswer(Answer("Ann Lee", 3, true, kStart + 30, 30), 0.9)) << store.problem();
    ASSERT_TRUE(store.recordAnswer(Answer("  ann   LEE ", 2, true, kStart + 3 * kDay, 30), 0.9)) << store.problem();

    // memoryOf takes the folded name and the subject and gives one row per record, so record 2's
    // two answers make a single row.
    auto rows = store.memoryOf(studentKey("Ann Lee"), "alg");
    ASSERT_TRUE(rows) << store.problem();
    ASSERT_EQ(rows->size(), 2u);
    // The rows' order is not relied on; each row is picked by its record.
    const MemoryRow& two = (*rows)[0].record == 2 ? (*rows)[0] : (*rows)[1];
    const MemoryRow& three = (*rows)[0].record == 3 ? (*rows)[0] : (*rows)[1];
    // Again, then Good three days on; Good once (the reference table's cases).
    fsrs::MemoryState expected = fsrs::nextState(fsrs::firstState(fsrs::Rating::Again), 3, fsrs::Rating::Good);
    EXPECT_DOUBLE_EQ(two.memory.stability, expected.stability);
    EXPECT_EQ(two.answers, 2);
    EXPECT_EQ(two.lapses, 1);
    // Due is the last answer's time plus the stability in days, which is the interval at 0.9
    // retention.
    EXPECT_DOUBLE_EQ(two.due, kStart + 3 * kDay + expected.stability * kDay);
    EXPECT_NEAR(three.memory.stability, 2.3065, 1e-9);
    EXPECT_NEAR(three.due, kStart + 30 + 2.3065 * kDay, 1e-3);

    auto log = AllAnswers(store);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].given.student, "  ann   LEE ") << "the name is kept as typed";
    EXPECT_EQ(log[0].given.choice, "B");
    // A wrong answer gives 1 (Again). A right one in 30 of 60 s, with no pace known yet, gives 3
    // (Good).
    EXPECT_EQ(log[0].rating, 1);
    EXPECT_EQ(log[1].rating, 3);
    // Any spelling that folds to the same key finds all three answers.
    EXPECT_EQ(AllAnswers(store, studentKey("ann lee")).size(), 3u);
    EXPECT_TRUE(AllAnswers(store, studentKey("Bob")).empty());

    // Both spellings fold to one student, so there is a single student-subject pair.
    auto pairs = store.studentSubjects();
    ASSERT_TRUE(pairs && pairs->size() == 1u);
    EXPECT_EQ((*pairs)[0].name, "  ann   LEE ") << "the latest name typed";
}

// Two stores on one file write in turns. Each store then reads all 40 answers, its own and the
// other's, so no write was lost. The keys ann and bob are passed already folded.
TEST(HistoryStore, TwoWritersOnOneFileBothKeepTheirAnswers) {
    TempDir dir;
    HistoryStore first, second;
    ASSERT_TRUE(first.open("certprep.db")) << first.problem();
    ASSERT_TRUE(second.open("certprep.db")) << second.problem();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(first.recordAnswer(Answer("Ann", 1 + i % 3, i % 2 == 0, kStart + i), 0.9)) << first.problem();
        ASSERT_TRUE(second.recordAnswer(Answer("Bob", 1 + i % 3, i % 2 == 1, kStart + i), 0.9)) << second.problem();
    }
    EXPECT_EQ(AllAnswers(first, "ann").size(), 20u);
    EXPECT_EQ(AllAnswers(first, "bob").size(), 20u);
}

// The file holds 4096 x bytes. The history keeps going without it, and the two answers are counted
// as lost. practiceOrder returns nothing, the report names the file and the count, and the file's
// bytes stay exactly as they were.
TEST(HistoryStore, AFileThatIsNoDatabaseIsReportedAndNotTouched) {
    TempDir dir;
    const std::string junk(4096, 'x');
    dir.write("certprep.db", junk);
    ReviewHistory history("certprep.db", [] { return kStart; }, 0.9);
    history.recordAnswer(Answer("Ann", 1, true, 0));
    history.recordAnswer(Answer("Ann", 2, true, 0));
    EXPECT_FALSE(history.practiceOrder("Ann", "alg", Keys(3), [] { return 0.5f; }));
    EXPECT_NE(history.report().find("certprep.db"), std::string::npos) << history.report();
    EXPECT_NE(history.report().find("(2 answers not recorded)"), std::string::npos) << history.report();
    EXPECT_EQ(dir.read("certprep.db"), junk);
}

// One answer is written first, in a block whose end destroys that store. Then the log's path is
// made a link to /dev/full, so the next write runs out of space.
TEST(HistoryStore, ADiskThatFillsLosesOnlyTheAnswersItCannotHold) {
    TempDir dir;
    {
        HistoryStore store;
        ASSERT_TRUE(store.open("certprep.db")) << store.problem();
        ASSERT_TRUE(store.recordAnswer(Answer("Ann", 1, true, kStart), 0.9)) << store.problem();
    }
    // The write-ahead log, where every answer goes first, lies on a full disk.
    ASSERT_EQ(symlink("/dev/full", (dir.path() + "/certprep.db-wal").c_str()), 0);
    ReviewHistory history("certprep.db", [] { return kStart; }, 0.9);
    history.recordAnswer(Answer("Ann", 2, true, 0));
    // The failed write is counted in the report, not thrown. Once the link is removed, reopening
    // shows only the first answer.
    EXPECT_NE(history.report().find("(1 answer not recorded)"), std::string::npos) << history.report();
    unlink((dir.path() + "/certprep.db-wal").c_str());
    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db"));
    EXPECT_EQ(AllAnswers(store).size(), 1u);
}

// Due rows come first, most overdue first: 5 (five days late), then 2 (one day). Next come the
// unseen: 3, which has no row, and 6, whose hash no longer matches. Their order is random, so they
// are compared sorted. Last come the rest by rising stability: 7 (0.5), 4 (3), 1 (30).
TEST(PracticeOrder, DueFirstThenUnseenThenLeastStable) {
    auto row = [](int record, double stability, double due) {
        MemoryRow r;
        r.subject = "alg";
        r.record = record;
        r.hash = "h" + std::to_string(record);
        r.memory = {stability, 5};
        r.due = due;
        return r;
    };
    std::vector<MemoryRow> rows = {
        row(1, 30, kStart + 9 * kDay), row(2, 0.2, kStart - 1 * kDay), row(4, 3, kStart + kDay),
        row(5, 2, kStart - 5 * kDay),  row(7, 0.5, kStart + 60),
    };
    // Record 6 was answered in an older wording: it counts as unseen.
    MemoryRow edited = row(6, 40, kStart - 9 * kDay);
    edited.hash = "older";
    rows.push_back(edited);
    int calls = 0;
    // The random source returns a float and counts its calls; with two unseen questions it is
    // called once.
    auto order = practiceOrder(Keys(7), rows, kStart, [&] { return ++calls, 0.0f; });
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 2), (std::vector<int>{5, 2}));
    std::vector<int> unseen(order.begin() + 2, order.begin() + 4);
    std::sort(unseen.begin(), unseen.end());
    EXPECT_EQ(unseen, (std::vector<int>{3, 6}));
    EXPECT_EQ(std::vector<int>(order.begin() + 4, order.end()), (std::vector<int>{7, 4, 1}));
    EXPECT_EQ(calls, 1) << "only the unseen are shuffled";

    // Standing for the same rows: 2 due, 2 learning, 1 known, 2 unseen.
    Standing s = standingOf(Keys(7), rows, kStart);
    // Record 6's overdue row is not counted as due, because its hash does not match. nextDue is
    // the earliest due time still ahead, here record 7's.
    EXPECT_EQ(s.questions, 7);
    EXPECT_EQ(s.due, 2);
    EXPECT_EQ(s.learning, 2);
    EXPECT_EQ(s.known, 1);
    EXPECT_EQ(s.unseen, 2);
    EXPECT_DOUBLE_EQ(s.nextDue, kStart + 60);
}

// recalledShare sums today's recall over the bank and divides by the bank's size, and an unseen
// question adds nothing. Here 0.9 over 4 keys gives 0.225.
TEST(PracticeOrder, RecalledShareCountsUnseenAsForgotten) {
    MemoryRow fresh;
    fresh.record = 1;
    fresh.hash = "h1";
    fresh.memory = {10, 5};
    fresh.lastAnswer = kStart - 10 * kDay;  // recall 0.9 today
    fresh.due = kStart;
    Standing s = standingOf(Keys(4), {fresh}, kStart);
    EXPECT_NEAR(s.recalledShare, 0.9 / 4, 1e-9);
    EXPECT_NEAR(standingOf({}, {fresh}, kStart).recalledShare, 0.9, 1e-9) << "no bank: the rows alone";
}

// Questions are cut from the texts in records of 197 and 302 characters, so each text makes two
// keys and the four-character tail of ans makes none. Each key's hash is 16 characters long and
// comes from its own record pair. studentKey lowercases, trims and turns inner whitespace into one
// space.
TEST(QuestionKeys, AnEditOrAMoveMakesANewKey) {
    std::string que = std::string(197, 'q') + std::string(197, 'r');
    std::string ans = std::string(302, 'a') + std::string(302, 'b') + "tail";
    auto keys = questionKeys(que, ans);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].record, 2);
    EXPECT_EQ(keys[0].hash, questionHash(std::string(197, 'q'), std::string(302, 'a')));
    EXPECT_NE(keys[0].hash, keys[1].hash);
    EXPECT_EQ(keys[0].hash.size(), 16u);
    EXPECT_EQ(studentKey("  Ann \t Lee "), "ann lee");
}

TEST(QuestionKeys, ALongQuestionsWholeTextIsPartOfItsKey) {
    const std::string q(197, 'q'), a(302, 'a');
    // recordPairHash of the stored records ties a LongQuestion entry to exactly these records. An
    // entry gives the record number, that hash and the long text.
    const std::uint64_t stored = recordPairHash(q, a);
    const LongQuestion one{{"1", "2", "3", "4"}, {"a", "b"}}, other{{"1", "2", "3", "5"}, {"a", "b"}};
    const std::string plain = questionKeys(q, a)[0].hash;
    // The same records with another tail of the text are another question;
    // an entry for other records leaves the key as the records give it.
    EXPECT_NE(questionKeys(q, a, {{1, stored, one}})[0].hash, plain);
    EXPECT_NE(questionKeys(q, a, {{1, stored, one}})[0].hash, questionKeys(q, a, {{1, stored, other}})[0].hash);
    EXPECT_EQ(questionKeys(q, a, {{1, stored + 1, one}})[0].hash, plain);
}

// A first Good has stability 2.3065 days. At 0.9 the question fell due 2.3065 days after the
// answer, before now (three days on), so record 1 leads. dueAtRetention at 0.8 moves the due time
// to 7.648261 days after, which is still ahead, so the unseen record 2 goes first.
TEST(PracticeOrder, TheRetentionInForceNowDecidesWhatIsDue) {
    MemoryRow good;  // one first Good, three days ago
    good.record = 1;
    good.hash = "h1";
    good.memory = fsrs::firstState(fsrs::Rating::Good);
    good.lastAnswer = kStart - 3 * kDay;
    good.due = kStart - 3 * kDay + 2.3065 * kDay;
    std::vector<MemoryRow> rows = {good};
    auto never = [] { return 0.0f; };
    EXPECT_EQ(practiceOrder(Keys(2), rows, kStart, never), (std::vector<int>{1, 2})) << "due at 0.9";
    dueAtRetention(rows, 0.8);
    // The due time is in seconds, so the tolerance is one second.
    EXPECT_NEAR(rows[0].due, good.lastAnswer + 7.648261 * kDay, 1);
    EXPECT_EQ(practiceOrder(Keys(2), rows, kStart, never), (std::vector<int>{2, 1})) << "not yet due at 0.8";
}

namespace {

// Runs SQL on the file as another program would, outside HistoryStore.
void Plant(const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT in a void helper returns from Plant only, not from the test.
    ASSERT_EQ(sqlite3_open("certprep.db", &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_free accepts a null pointer, so this line runs whether or not exec failed.
    sqlite3_free(error);
    sqlite3_close(db);
}

int CountRows(const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open("certprep.db", &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &s, nullptr);
    // Gives -1 whenever the query yields no row.
    int count = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
}

}  // namespace

// Each case starts from a file that certprep wrote with one answer, then plants objects through
// another connection. The history then refuses the file: the new answer is counted as lost and
// practicePlan gives nothing. The reader's open with true also fails. Both tables still hold one
// row, so nothing planted ran. With two objects, the report gives the count and the first one,
// with control characters shown as ?.
TEST(HistoryStore, PlantedTriggersAndViewsAreRefusedAndNeverRun) {
    const struct { const char* planted; const char* said; } cases[] = {
        {"CREATE TRIGGER wipe AFTER INSERT ON answers BEGIN DELETE FROM answers; END;",
         "certprep.db holds a trigger wipe that certprep did not make"},
        {"CREATE VIEW everything AS SELECT * FROM answers;", "certprep.db holds a view everything that certprep did not make"},
        {"CREATE VIEW v AS SELECT 1; CREATE TRIGGER \"t\x1b]0;x\x07\" AFTER INSERT ON memory BEGIN DELETE FROM memory; END;",
         "certprep.db holds 2 triggers or views (trigger t?]0;x?, ...) that certprep did not make"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        {
            HistoryStore store;
            ASSERT_TRUE(store.open("certprep.db")) << store.problem();
            ASSERT_TRUE(store.recordAnswer(Answer("Ann", 1, true, kStart), 0.9)) << store.problem();
        }
        Plant(c.planted);
        ReviewHistory history("certprep.db", [] { return kStart + 60; }, 0.9);
        history.recordAnswer(Answer("Ann", 2, false, 0));
        EXPECT_FALSE(history.practicePlan("Ann", "alg"));
        EXPECT_EQ(history.report(), std::string("review history not kept: ") + c.said +
                                        "; it is not used: move it away to keep a review history (1 answer not recorded)")
            << c.planted;
        HistoryStore reader;
        EXPECT_FALSE(reader.open("certprep.db", true)) << c.planted;
        EXPECT_EQ(CountRows("answers"), 1) << c.planted;
        EXPECT_EQ(CountRows("memory"), 1) << c.planted;
    }
}

// The trigger is planted while the store is open. The next insert still succeeds and both answers
// remain, so the trigger neither wiped nor doubled the table.
TEST(HistoryStore, ATriggerPlantedWhileOpenDoesNotRun) {
    TempDir dir;
    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db")) << store.problem();
    ASSERT_TRUE(store.recordAnswer(Answer("Ann", 1, true, kStart), 0.9)) << store.problem();
    // Recursive and destructive at once: each answer would take the history
    // with it.
    Plant("PRAGMA recursive_triggers=ON; CREATE TRIGGER wipe AFTER INSERT ON answers BEGIN DELETE FROM answers;"
          " INSERT INTO answers SELECT * FROM answers; END;");
    ASSERT_TRUE(store.recordAnswer(Answer("Ann", 2, true, kStart + 60), 0.9)) << store.problem();
    EXPECT_EQ(AllAnswers(store).size(), 2u);
}

TEST(HistoryStore, AHistoryFromBeforeReviewAnswersIsReadAndCarriedOn) {
    TempDir dir;
    // Plants an answers table that has no review column.
    Plant("CREATE TABLE answers (id INTEGER PRIMARY KEY, student TEXT NOT NULL, student_key TEXT NOT NULL,"
          " subject TEXT NOT NULL, record INTEGER NOT NULL, question_hash TEXT NOT NULL, answered_at REAL NOT NULL,"
          " choice TEXT NOT NULL, right INTEGER NOT NULL, seconds REAL NOT NULL, seconds_allowed REAL NOT NULL,"
          " rating INTEGER NOT NULL);"
          "INSERT INTO answers VALUES (1, 'Ann', 'ann', 'alg', 1, 'h1', 1.8e9, 'A', 1, 5, 60, 3);");
    {
        HistoryStore reader;
        // The reader's open with true reads the table as it is, and each old answer comes back as
        // no review.
        ASSERT_TRUE(reader.open("certprep.db", true)) << reader.problem();
        auto log = AllAnswers(reader);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_FALSE(log[0].given.review);
    }
    HistoryStore store;
    // A writing open carries the file on: the old answer stays no review, and the new one keeps
    // its review flag.
    ASSERT_TRUE(store.open("certprep.db")) << store.problem();
    GivenAnswer again = Answer("Ann", 1, true, kStart + 60);
    again.review = true;
    ASSERT_TRUE(store.recordAnswer(again, 0.9)) << store.problem();
    auto log = AllAnswers(store);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].given.review);
    EXPECT_TRUE(log[1].given.review);
}

TEST(HistoryStore, RatesARightAnswerByTheStudentsOwnPace) {
    TempDir dir;
    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db")) << store.problem();
    double at = kStart;
    // Each call comes a minute after the last one and returns the rating of the answer just
    // logged.
    auto rateOf = [&](int record, double seconds, bool review = false) {
        GivenAnswer a = Answer("Ann", record, true, at += 60, seconds);
        a.review = review;
        EXPECT_TRUE(store.recordAnswer(a, 0.9)) << store.problem();
        return AllAnswers(store).back().rating;
    };
    // Four right answers say nothing of her pace yet: 25 s of 60 is Good.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(rateOf(k, 9 + k), 3) << k;
    EXPECT_EQ(rateOf(5, 25), 3);
    // Her median is now 12 s; quick answers in the review (where she has
    // just seen the question) do not count towards it.
    for (int k = 6; k <= 9; ++k) EXPECT_EQ(rateOf(k, 0.5, true), 3);
    EXPECT_EQ(rateOf(10, 24), 3) << "twice her median is still Good";
    // By now her counted times are 10 to 13, 24 and 25, so the median is 12.5 and 26 passes twice
    // it.
    EXPECT_EQ(rateOf(11, 26), 2) << "clearly slower than she usually is (median 12.5 s now)";
    EXPECT_EQ(rateOf(12, 1), 3) << "never Easy from one answer";
    // 55 of 60 is past 54, which is nine tenths of the limit.
    EXPECT_EQ(rateOf(13, 55), 2) << "the last tenth of the limit";
    // Wrong is Again, however fast; another student's pace is his own.
    EXPECT_TRUE(store.recordAnswer(Answer("Ann", 14, false, at += 60, 1), 0.9));
    EXPECT_EQ(AllAnswers(store).back().rating, 1);
    // Bob's 40 s is judged by his own record, which gives no pace yet, so 40 of 60 is Good.
    EXPECT_TRUE(store.recordAnswer(Answer("Bob", 1, true, at += 60, 40), 0.9));
    EXPECT_EQ(AllAnswers(store).back().rating, 3);
}

// firstAnsweredSince counts records whose first answer ever comes since the time given. Record 1
// was first answered two days earlier, so today it drops out, leaving 2 and 3. Counting from three
// days back takes all three.
TEST(HistoryStore, CountsTheQuestionsFirstAnsweredToday) {
    TempDir dir;
    HistoryStore store;
    ASSERT_TRUE(store.open("certprep.db")) << store.problem();
    const double today = kStart;
    for (const auto& [record, at] : std::vector<std::pair<int, double>>{
             {1, today - 2 * kDay}, {1, today + 10}, {2, today + 20}, {3, today + 30}, {3, today + 40}}) {
        ASSERT_TRUE(store.recordAnswer(Answer("Ann", record, true, at), 0.9)) << store.problem();
    }
    EXPECT_EQ(store.firstAnsweredSince("ann", "alg", today), 2);
    EXPECT_EQ(store.firstAnsweredSince("ann", "alg", today - 3 * kDay), 3);
    EXPECT_EQ(store.firstAnsweredSince("bob", "alg", today), 0);
}

// A session is the due questions plus as many unseen ones as newLeft allows. Rows 1 and 2 are due
// and records 4 to 10 are unseen. So 10 gives 2 + 7 = 9, 3 gives 5, and 0 or a negative gives only
// the 2 due. Row 3 is not yet due and is not counted.
TEST(PracticeOrder, TheSessionIsWhatIsDueAndTodaysNewOnes) {
    auto row = [](int record, double due) {
        MemoryRow r;
        r.record = record;
        r.hash = "h" + std::to_string(record);
        r.memory = {3, 5};
        r.due = due;
        return r;
    };
    const std::vector<MemoryRow> rows = {row(1, kStart - kDay), row(2, kStart - 60), row(3, kStart + kDay)};
    const struct { int newLeft, session; } cases[] = {{10, 9}, {3, 5}, {0, 2}, {-4, 2}};
    for (const auto& c : cases) EXPECT_EQ(practiceSessionSize(Keys(10), rows, kStart, c.newLeft), c.session) << c.newLeft;
    // The session is the head of the practice order: the due, then the new.
    auto order = practiceOrder(Keys(10), rows, kStart, [] { return 0.0f; });
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 2), (std::vector<int>{1, 2}));
    // Record 3, seen but not due, comes after all seven unseen.
    EXPECT_EQ(order.back(), 3);
}

// fallingDue counts, for each day end, the rows falling due after now and by that end. Day one
// holds 2 and 3 (3 is due exactly at its end), day two holds 4, and day three holds 5.
TEST(PracticeOrder, StandingLooksAheadToAMomentAndOverTheComingDays) {
    auto row = [](int record, double stability, double last, double due) {
        MemoryRow r;
        r.record = record;
        r.hash = "h" + std::to_string(record);
        r.memory = {stability, 5};
        r.lastAnswer = last;
        r.due = due;
        return r;
    };
    const std::vector<MemoryRow> rows = {
        row(1, 10, kStart, kStart - 60),          // due now: in no day's count
        row(2, 10, kStart, kStart + 3600),        // later today
        row(3, 10, kStart, kStart + kDay),        // the first day's very end
        row(4, 10, kStart, kStart + kDay + 1),    // the second day
        row(5, 10, kStart, kStart + 2.5 * kDay),  // the third day
        row(6, 10, kStart, kStart + 9 * kDay),    // past the outlook
    };
    Outlook outlook;
    outlook.recallAt = kStart + 10 * kDay;
    outlook.dayEnds = {kStart + kDay, kStart + 2 * kDay, kStart + 3 * kDay};
    Standing s = standingOf(Keys(8), rows, kStart, outlook);
    EXPECT_EQ(s.fallingDue, (std::vector<int>{2, 1, 1}));
    // Ten days on, each of the six is recalled at 90%; the two unseen at none.
    EXPECT_NEAR(s.recalledThen, 6 * 0.9 / 8, 1e-9);
    // recalledShare is taken now, right at each last answer, so each of the six adds 1, giving 6
    // of 8.
    EXPECT_NEAR(s.recalledShare, 6.0 / 8, 1e-9);
    // Without an outlook no day counts are made.
    EXPECT_TRUE(standingOf(Keys(8), rows, kStart).fallingDue.empty());
}
