// Changing a subject's two files: every state a crash can leave behind
// settles to the old pair or the new one, a question never changes without
// its answer, and no link planted beside a file redirects a write.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "files/replace_file.h"
#include "files/subject_change.h"
#include "files/subject_pair.h"
#include "support/harness.h"

namespace {

// Every journal in these cases starts with this line. Content without it is refused, as the "no
// journal at all" case shows.
const std::string kMark = "certprep pair journal\n";

// q and a build one whole question or answer record of a single repeated character, so old ('o')
// and new ('n') contents can be told apart.
std::string record(char fill, size_t length) { return std::string(length, fill); }
std::string q(char fill) { return record(fill, QuestionRecord::kLength); }
std::string a(char fill) { return record(fill, AnswerRecord::kLength); }

// Names in the directory other than the pair itself.
std::vector<std::string> othersIn(const TempDir& dir) {
    // Every entry except ".", "..", the pair and "victim" is collected, sorted, so a test can
    // compare the leftovers with what it expects.
    std::vector<std::string> names;
    DIR* d = opendir(dir.path().c_str());
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && name != "S.que" && name != "S.ans" && name != "victim") names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// A crash state is set by which temporary files and journal exist. Before a complete journal
// naming the temporary files, they are discarded and the old pair stays. Once the journal names
// them, they are renamed into place. A "record N" journal carries one question and one answer
// record and applies them to both files: N = 2 on a one-record pair appends.
TEST(SettleFilePair, EveryCrashStateEndsAsOnePairOrTheOther) {
    const struct {
        const char* shows;
        std::vector<std::pair<std::string, std::string>> left;  // files the crash left, name and content
        std::string wantQuestions, wantAnswers;
    } cases[] = {
        {"crash while writing the new question file", {{"S.que.tmp.Ab12Cd", "ne"}}, q('o'), a('o')},
        {"crash before the journal", {{"S.que.tmp.Ab12Cd", q('n')}, {"S.ans.tmp.xY34zW", a('n')}}, q('o'), a('o')},
        {"crash while writing the journal",
         {{"S.que.tmp.Ab12Cd", q('n')}, {"S.ans.tmp.xY34zW", a('n')}, {"S.que.jnl.tmp.Qq1234", kMark + "fil"}},
         q('o'), a('o')},
        {"crash right after the journal",
         {{"S.que.tmp.Ab12Cd", q('n')}, {"S.ans.tmp.xY34zW", a('n')},
          {"S.que.jnl", kMark + "files\nS.que.tmp.Ab12Cd\nS.ans.tmp.xY34zW\n"}},
         q('n'), a('n')},
        {"crash between the renames",
         {{"S.que", q('n')}, {"S.ans.tmp.xY34zW", a('n')},
          {"S.que.jnl", kMark + "files\nS.que.tmp.Ab12Cd\nS.ans.tmp.xY34zW\n"}},
         q('n'), a('n')},
        {"crash before removing the journal",
         {{"S.que", q('n')}, {"S.ans", a('n')}, {"S.que.jnl", kMark + "files\nS.que.tmp.Ab12Cd\nS.ans.tmp.xY34zW\n"}},
         q('n'), a('n')},
        {"an edit whose answer was written but not its question",
         {{"S.ans", a('n')}, {"S.que.jnl", kMark + "record 1\n" + q('n') + a('n')}}, q('n'), a('n')},
        {"an edit cut short before either record",
         {{"S.que.jnl", kMark + "record 1\n" + q('n') + a('n')}}, q('n'), a('n')},
        {"an added question with its answer only",
         {{"S.ans", a('o') + a('n')}, {"S.que.jnl", kMark + "record 2\n" + q('n') + a('n')}},
         q('o') + q('n'), a('o') + a('n')},
        {"nothing pending", {}, q('o'), a('o')},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("S.que", q('o'));
        dir.write("S.ans", a('o'));
        // The leftover files are written over a fresh old pair in each case.
        for (const auto& [name, content] : c.left) dir.write(name, content);
        std::string problem;
        ASSERT_TRUE(settleFilePair("S.que", "S.ans", &problem)) << c.shows << ": " << problem;
        EXPECT_EQ(dir.read("S.que"), c.wantQuestions) << c.shows;
        EXPECT_EQ(dir.read("S.ans"), c.wantAnswers) << c.shows;
        // gtest evaluates the streamed message only when the check fails, so front() is taken only
        // when the list is not empty.
        EXPECT_TRUE(othersIn(dir).empty()) << c.shows << ": " << othersIn(dir).front();
        // Settling must leave nothing that pendingChangeFiles reports.
        EXPECT_TRUE(pendingChangeFiles(SubjectPaths::ofPair("S.que", "S.ans")).empty()) << c.shows;
    }
}

// Each journal here is malformed, or names a file that is not one of the pair's temporary files,
// or lies outside the directory. Settling refuses it, names S.que.jnl, and leaves the pair and
// "victim" as they were.
TEST(SettleFilePair, RefusesAJournalItDidNotWrite) {
    const struct {
        const char* shows;
        std::string journal;
    } cases[] = {
        {"names a file that is no temporary file of the pair", kMark + "files\nvictim\nS.ans.tmp.xY34zW\n"},
        {"names a file in another directory", kMark + "files\nS.que.tmp.a/../../victim\nS.ans.tmp.xY34zW\n"},
        {"records cut short", kMark + "record 1\n" + q('n')},
        {"no record number", kMark + "record x\n" + q('n') + a('n')},
        {"no journal at all", "something else"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("S.que", q('o'));
        dir.write("S.ans", a('o'));
        dir.write("victim", "kept");
        dir.write("S.que.jnl", c.journal);
        std::string problem;
        EXPECT_FALSE(settleFilePair("S.que", "S.ans", &problem)) << c.shows;
        EXPECT_NE(problem.find("S.que.jnl"), std::string::npos) << c.shows << ": " << problem;
        EXPECT_EQ(dir.read("S.que"), q('o')) << c.shows;
        EXPECT_EQ(dir.read("S.ans"), a('o')) << c.shows;
        EXPECT_EQ(dir.read("victim"), "kept") << c.shows;
    }
}

// Both files through one change, as every writer makes it.
bool ReplacePair(const std::string& questions, const std::string& answers, std::string* problem) {
    // changeSubject reads the members, hands them to the function and writes what it leaves.
    // SubjectContents is indexed by member, with optional strings, so a member can be absent or
    // removed.
    return changeSubject(
        SubjectPaths::ofPair("S.que", "S.ans"),
        [&](SubjectContents& now, std::string*) {
            now[kQuestionFile] = questions;
            now[kAnswerFile] = answers;
            return true;
        },
        problem);
}

TEST(ChangeSubject, ReplacesBothKeepsTheirPermissionsAndLeavesNothing) {
    TempDir dir;
    dir.write("S.que", "old-q");
    dir.write("S.ans", "old-a");
    // chmod, stat, symlink and mkfifo here use bare names, so they rely on the temporary directory
    // being the current one.
    ASSERT_EQ(chmod("S.que", 0600), 0);
    std::string problem;
    ASSERT_TRUE(ReplacePair("new-q", "new-a", &problem)) << problem;
    EXPECT_EQ(dir.read("S.que"), "new-q");
    EXPECT_EQ(dir.read("S.ans"), "new-a");
    struct stat st {};
    ASSERT_EQ(stat("S.que", &st), 0);
    // The rewritten question file keeps the 0600 mode it had before.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(othersIn(dir).empty()) << othersIn(dir).front();
}

TEST(ChangeSubject, AFailedWriteLeavesTheOldPairAndNothingPending) {
    TempDir dir;
    dir.write("S.que", "old-q");
    dir.write("S.ans", "old-a");
    // A file size limit stands in for a full disk: the answer file is too big.
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    // Ignoring SIGXFSZ turns a write past the size limit into a write error instead of ending the
    // process. The limit and the handler are restored before any check, so later writes are not
    // affected.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string problem;
    bool ok = ReplacePair("new-q", "new answers, more than sixteen bytes", &problem);
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    // The problem names the answer file's temporary file, the write that hit the limit.
    EXPECT_NE(problem.find("S.ans.tmp."), std::string::npos) << problem;
    EXPECT_EQ(dir.read("S.que"), "old-q");
    EXPECT_EQ(dir.read("S.ans"), "old-a");
    EXPECT_TRUE(othersIn(dir).empty()) << othersIn(dir).front();
}

TEST(ChangeSubject, AnAddedQuestionThatFindsNoRoomLeavesBothFilesAsTheyWere) {
    TempDir dir;
    dir.write("S.que", q('o'));
    dir.write("S.ans", a('o'));
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    // The limit is 2 × 197 = 394 bytes. A two-record question file fits exactly, but a two-record
    // answer file of 604 bytes does not, so the append fails between the two files.
    small.rlim_cur = QuestionRecord::kLength * 2;  // the new question file fits, the answers not
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SubjectPair bank;
    std::string problem;
    bool ok = bank.open("S", &problem) && bank.append(makeQuestion({"n"}), makeAnswer({"n"}, 1), &problem);
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_EQ(dir.read("S.que"), q('o'));
    EXPECT_EQ(dir.read("S.ans"), a('o'));
    EXPECT_TRUE(othersIn(dir).empty()) << othersIn(dir).front();
}

// What the change function is handed is what is on disk when the lock is
// taken, and what it refuses is never written.
TEST(ChangeSubject, ChangesWhatIsOnDiskAndWritesNothingItRefuses) {
    // The function sees "q2", written after the paths were taken, so contents are read when the
    // change runs. The list member is not used, so it has no value. A refusal returns false with a
    // message; that message becomes the problem and nothing is written, not even "lost".
    TempDir dir;
    dir.write("S.que", "q1");
    dir.write("S.ans", "a1");
    SubjectPaths paths = SubjectPaths::ofPair("S.que", "S.ans");
    dir.write("S.que", "q2");  // changed after the paths were taken
    std::string problem;
    ASSERT_TRUE(changeSubject(paths, [](SubjectContents& now, std::string*) {
        EXPECT_EQ(now[kQuestionFile], "q2");
        EXPECT_FALSE(now[kListFile].has_value());  // not used: never read
        *now[kQuestionFile] += "+";
        return true;
    }, &problem)) << problem;
    EXPECT_EQ(dir.read("S.que"), "q2+");
    EXPECT_EQ(dir.read("S.ans"), "a1");

    EXPECT_FALSE(changeSubject(paths, [](SubjectContents& now, std::string* refusal) {
        now[kQuestionFile] = "lost";
        *refusal = "question 1 changed";
        return false;
    }, &problem));
    EXPECT_EQ(problem, "question 1 changed");
    EXPECT_EQ(dir.read("S.que"), "q2+");

    // A member that joins the change: the list, written with the pair; a
    // member set to nothing is removed with them.
    paths.used[kListFile] = true;
    dir.write("files.lst", "S,Old\r\n");
    ASSERT_TRUE(changeSubject(paths, [](SubjectContents& now, std::string*) {
        *now[kListFile] += "T,New\r\n";
        now[kAnswerFile].reset();
        return true;
    }, &problem)) << problem;
    EXPECT_EQ(dir.read("files.lst"), "S,Old\r\nT,New\r\n");
    EXPECT_FALSE(dir.exists("S.ans"));
    EXPECT_TRUE(othersIn(dir) == std::vector<std::string>{"files.lst"});
}

// A journal that a crash left mid-change may name files.lst along with
// the pair, and one that names a member to remove; both settle.
TEST(SettleFilePair, AJournalOfThePairAndTheListSettles) {
    TempDir dir;
    dir.write("S.que", q('o'));
    dir.write("S.ans", a('o'));
    dir.write("files.lst", "A,a\r\n");
    dir.write("S.que.tmp.Ab12Cd", q('n'));
    dir.write("files.lst.tmp.Zz9876", "A,a\r\nS,s\r\n");
    dir.write("S.que.jnl", kMark + "files\nS.que.tmp.Ab12Cd\ngone S.ans\nfiles.lst.tmp.Zz9876\n");
    std::string problem;
    ASSERT_TRUE(settleFilePair("S.que", "S.ans", &problem)) << problem;
    EXPECT_EQ(dir.read("S.que"), q('n'));
    EXPECT_FALSE(dir.exists("S.ans"));
    EXPECT_EQ(dir.read("files.lst"), "A,a\r\nS,s\r\n");
    EXPECT_TRUE(othersIn(dir) == std::vector<std::string>{"files.lst"});
}

// Journals planted to do harm: each is refused with its name, and every
// file stays as it was, the journal too.
TEST(SettleFilePair, RefusesForgedJournalsAndLeavesEverythingAsItWas) {
    // Record 3 on a one-record pair is two past the end. The FIFO case checks that settling does
    // not block waiting for a writer, and the megabyte case that it does not read without limit.
    // In every case the problem names the journal and says "move it away".
    const std::string filesJournal = kMark + "files\nS.que.tmp.Ab12Cd\nS.ans.tmp.xY34zW\n";
    const struct {
        const char* shows;
        std::function<void(const TempDir&)> plant;
    } cases[] = {
        {"a record far past the end",
         [](const TempDir& d) { d.write("S.que.jnl", kMark + "record 999999\n" + q('n') + a('n')); }},
        {"a record two past the end",
         [](const TempDir& d) { d.write("S.que.jnl", kMark + "record 3\n" + q('n') + a('n')); }},
        {"a link to /dev/zero", [](const TempDir&) { ASSERT_EQ(symlink("/dev/zero", "S.que.jnl"), 0); }},
        {"a link to a real journal elsewhere",
         [&](const TempDir& d) {
             d.write("elsewhere", filesJournal);
             ASSERT_EQ(symlink("elsewhere", "S.que.jnl"), 0);
         }},
        {"a pipe nobody writes to", [](const TempDir&) { ASSERT_EQ(mkfifo("S.que.jnl", 0644), 0); }},
        {"a journal of a megabyte", [&](const TempDir& d) { d.write("S.que.jnl", filesJournal + std::string(1 << 20, 'x')); }},
        {"a temporary file that is a link out of the directory",
         [&](const TempDir& d) {
             ASSERT_EQ(symlink("/etc/passwd", "S.que.tmp.Ab12Cd"), 0);
             d.write("S.ans.tmp.xY34zW", a('n'));
             d.write("S.que.jnl", filesJournal);
         }},
        {"a temporary file that is a directory",
         [&](const TempDir& d) {
             ASSERT_EQ(mkdir("S.que.tmp.Ab12Cd", 0755), 0);
             d.write("S.que.jnl", filesJournal);
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("S.que", q('o'));
        dir.write("S.ans", a('o'));
        c.plant(dir);
        // The names around the pair are recorded before settling, to show that nothing, journal
        // included, is removed or added.
        std::vector<std::string> before = othersIn(dir);
        std::string problem;
        EXPECT_FALSE(settleFilePair("S.que", "S.ans", &problem)) << c.shows;
        EXPECT_NE(problem.find("S.que.jnl"), std::string::npos) << c.shows << ": " << problem;
        EXPECT_NE(problem.find("move it away"), std::string::npos) << c.shows << ": " << problem;
        EXPECT_EQ(dir.read("S.que"), q('o')) << c.shows;
        EXPECT_EQ(dir.read("S.ans"), a('o')) << c.shows;
        struct stat st {};
        // lstat reports a link at S.que as a link instead of following it, so S_ISREG confirms the
        // file was not replaced by one.
        ASSERT_EQ(lstat("S.que", &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.shows;
        EXPECT_EQ(othersIn(dir), before) << c.shows;
        // And a program that opens the subject says the same, without
        // hanging on the pipe or reading without end.
        SubjectPair bank;
        // Opening the subject must refuse the same planted journal and name it, not only
        // settleFilePair.
        EXPECT_FALSE(bank.open("S", &problem)) << c.shows;
        EXPECT_NE(problem.find("S.que.jnl"), std::string::npos) << c.shows << ": " << problem;
    }
}

// The editor saving question after question, killed outright at some
// moment of it: whatever the moment, each question opens with its own
// choices.
TEST(ReplaceRecordPair, KilledAtAnyMomentEachQuestionKeepsItsOwnAnswer) {
    // Each run kills the writer at a different moment, 20 + 13 × run milliseconds, from 20 to 137.
    for (int run = 0; run < 10; ++run) {
        TempDir dir;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child cycles through tags a to z and record numbers 1 to 4. It appends when n is
        // past the count and replaces otherwise. Both records of each save carry the same tag.
        if (child == 0) {
            SubjectPair bank;
            // Exit codes 2 and 3 mark a failed open or save, and the WIFSIGNALED check below
            // reports them.
            if (!bank.open("S", nullptr)) _exit(2);
            for (int version = 0;; ++version) {
                char tag = static_cast<char>('a' + version % 26);
                long n = 1 + version % 4;
                bool ok = n > bank.count() ? bank.append(makeQuestion({std::string(1, tag)}),
                                                         makeAnswer({std::string(1, tag)}, 1), nullptr)
                                           : bank.replace(n, makeQuestion({std::string(1, tag)}),
                                                          makeAnswer({std::string(1, tag)}, 1), nullptr);
                if (!ok) _exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 13 * run));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        SubjectPair bank;
        std::string problem;
        ASSERT_TRUE(bank.open("S", &problem)) << problem;
        // After the kill, opening must settle whatever was pending. Then each question's first
        // line must equal its first choice, since both were written with one tag.
        EXPECT_TRUE(bank.problems().empty()) << "run " << run << ": " << bank.problems().front();
        for (long n = 1; n <= bank.count(); ++n)
            EXPECT_EQ(trimField(bank.question(n).textLine1), trimField(bank.answer(n).choiceLine1))
                << "run " << run << ", question " << n;
        EXPECT_TRUE(bank.pendingChange().empty()) << "run " << run;
    }
}

TEST(ReplaceFile, APlantedLinkIsNeverFollowed) {
    // Each name gets links to "victim" at its plain .tmp name and at a .tmp. name with a
    // six-letter suffix.
    for (const std::string name : {"files.lst", "OUT.txt", "X.pdf"}) {
        TempDir dir;
        dir.write("victim", "kept");
        dir.write(name, "old");
        // Links at the old fixed name and at every name a guess might give.
        ASSERT_EQ(symlink("victim", (name + ".tmp").c_str()), 0);
        ASSERT_EQ(symlink("victim", (name + ".tmp.AAAAAA").c_str()), 0);
        std::string problem;
        ASSERT_TRUE(replaceFile(name, "new", &problem)) << name << ": " << problem;
        EXPECT_EQ(dir.read("victim"), "kept") << name;
        EXPECT_EQ(dir.read(name), "new") << name;
        struct stat st {};
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        // lstat shows that the new file is a regular file at the name itself, not a link, and
        // "victim" still reads "kept".
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name << " became a link";
    }
}

}  // namespace
