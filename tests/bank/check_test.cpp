// check on a table of broken directories: each fault is named with where
// it lies, and the status says whether anything was found.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <sqlite3.h>
#include <sys/stat.h>

#include "bank/command_line.h"
#include "bank/commands.h"
#include "files/long_file.h"
#include "support/harness.h"

namespace {

// Builds n question records whose texts differ only by their number ("Question 1", "Question 2"
// and on); an n of 0 or less gives an empty vector.
std::vector<QuestionRecord> questions(int n) {
    std::vector<QuestionRecord> q;
    for (int k = 1; k <= n; ++k) q.push_back(makeQuestion({"Question " + std::to_string(k)}));
    return q;
}

// Gives n copies of one answer record with three filled choices and the right choice `right`, 1 by
// default, so every question made by questions(n) has a valid answer.
std::vector<AnswerRecord> answers(int n, int right = 1) {
    return std::vector<AnswerRecord>(static_cast<size_t>(n), makeAnswer({"a", "b", "c"}, right));
}

// Writes a subject whose question and answer files agree in count and hold valid right choices, so
// any problem a case expects comes only from what that case adds beside it.
void sound(Harness& h, const std::string& name, int n) { h.writeSubject(name, questions(n), answers(n)); }

}  // namespace

// Each case builds one broken data directory in a fresh Harness, then expects runCheck to return
// kExitProblems and to write to err exactly the listed problems, one per line and in that order,
// so an extra, missing or reordered line fails the case.
TEST(Check, NamesEveryProblemWithItsPlace) {
    const struct {
        const char* what;
        std::function<void(Harness&)> setUp;
        std::vector<std::string> problems;
    } cases[] = {
        {"no subject list", [](Harness&) {}, {"files.lst: missing"}},
        {"a subject list that cannot be read", [](Harness&) { mkdir("files.lst", 0755); },
         {"cannot read files.lst: Is a directory"}},
        {"a list that ends inside an entry",
         [](Harness& h) {
             // Subject A exists on disk, so the only fault left is in the list: its second line
             // names B with no title after it.
             sound(h, "A", 1);
             h.dir.write("files.lst", "A,First\r\nB\r\n");
         },
         {"files.lst: files.lst ends inside an entry (a name without a title)"}},
        {"more than 45 subjects",
         [](Harness& h) {
             // All 46 subjects are written as sound files, so the count past 45 is the only
             // problem and no "missing" lines appear.
             std::string list;
             for (int k = 1; k <= 46; ++k) {
                 sound(h, "S" + std::to_string(k), 1);
                 list += "S" + std::to_string(k) + ",Subject\r\n";
             }
             h.dir.write("files.lst", list);
         },
         {"files.lst: 46 subjects; certprep reads only the first 45"}},
        {"unsafe, duplicate and long names",
         [](Harness& h) {
             // Only net and LONGNAME9 exist on disk. "../etc" is reported as an unsafe name with
             // no line about its missing files. "NET" repeats entry 1 in another letter case and
             // is reported as a duplicate, which shows that names match in any case.
             sound(h, "net", 1);
             sound(h, "LONGNAME9", 1);
             h.dir.write("files.lst", "net,Net\r\n../etc,Bad\r\nNET,Again\r\nLONGNAME9,Long\r\n");
         },
         {"files.lst entry 2: \"../etc\" is no safe file name",
          "files.lst entry 3: \"NET\" is listed already as entry 1",
          "files.lst entry 4: \"LONGNAME9\" is longer than 8 characters, which the score log keeps"}},
        {"missing files",
         [](Harness& h) {
             // HALF has a question file but no answer file, and NONE has neither. The expected
             // lines give one "missing" per absent file, the count mismatch, and the question left
             // without an answer.
             h.dir.write("HALF.que", questionFileBytes(questions(1)));
             h.dir.write("files.lst", "HALF,Half\r\nNONE,None\r\n");
         },
         {"HALF.ans: missing", "HALF.que holds 1 question but HALF.ans holds 0 answers",
          "HALF.que record 1: no answer record, so no test asks it", "NONE.que: missing",
          "NONE.ans: missing"}},
        {"partial records and counts that differ",
         [](Harness& h) {
             // Two 197-byte records plus 3 stray bytes make 394 + 3 = 397 bytes, the figures the
             // expected message names. The single answer record leaves question 2 unanswered.
             h.dir.write("P.que", questionFileBytes(questions(2)) + "xyz");
             h.dir.write("P.ans", answerFileBytes(answers(1)));
             h.dir.write("files.lst", "P,Partial\r\n");
         },
         {"P.que: 397 bytes are not a whole number of 197-byte records (3 bytes past record 2)",
          "P.que holds 2 questions but P.ans holds 1 answer", "P.que record 2: no answer record, so no test asks it"}},
        {"right choices outside 1-5 or on a blank choice",
         [](Harness& h) {
             // Right choices 0 and 6 fall outside 1-5. Choice 3 names C, which is blank because
             // only a and b are filled. Choice 2 is valid and draws no line.
             h.writeSubject("R", questions(4),
                            {makeAnswer({"a", "b"}, 0), makeAnswer({"a", "b"}, 6), makeAnswer({"a", "b"}, 3),
                             makeAnswer({"a", "b"}, 2)});
             h.dir.write("files.lst", "R,Rights\r\n");
         },
         {"R.ans record 1: right choice 0 is outside 1-5", "R.ans record 2: right choice 6 is outside 1-5",
          "R.ans record 3: right choice C is blank"}},
        {"more than 1000 questions",
         [](Harness& h) {
             // 1001 sound question and answer pairs, one over the limit of 1000, so the count is
             // the only fault.
             sound(h, "BIG", 1001);
             h.dir.write("files.lst", "BIG,Big\r\n");
         },
         {"BIG.que: 1001 questions, more than the 1000 a test can draw from"}},
        {"a change cut short: its journal and temporary files",
         [](Harness& h) {
             // Files named after CUT with the suffixes .jnl and .tmp.<suffix> stand for a change
             // that was cut short; each is reported under its own name.
             sound(h, "CUT", 1);
             h.dir.write("CUT.que.jnl", "certprep pair journal\nrecord 1\n");
             h.dir.write("CUT.ans.tmp.Ab12Cd", answerFileBytes(answers(2)));
             h.dir.write("files.lst", "CUT,Cut\r\n");
         },
         {"CUT.que.jnl: left by a change of CUT that was cut short; the next program to open CUT settles it",
          "CUT.ans.tmp.Ab12Cd: left by a change of CUT that was cut short; the next program to open CUT settles it"}},
        {"a temporary file of the list",
         [](Harness& h) {
             sound(h, "A", 1);
             h.dir.write("files.lst", "A,Alpha\r\n");
             h.dir.write("files.lst.tmp.Ab12Cd", "A,Al");
         },
         {"files.lst.tmp.Ab12Cd: left by a write of files.lst that was cut short; remove it"}},
        {"a file that is there and cannot be read",
         [](Harness& h) {
             // U.que exists but is a directory, so reading it fails. Only the read error is
             // expected, with no count mismatch against U.ans.
             h.dir.write("U.ans", answerFileBytes(answers(1)));
             mkdir("U.que", 0755);
             h.dir.write("files.lst", "U,Unreadable\r\n");
         },
         {"cannot read U.que: Is a directory"}},
        {"a title longer than the subject list shows",
         [](Harness& h) {
             // T's 55-character title is one over the 54 the list shows. F's title of exactly 54
             // draws no line, which pins the bound.
             sound(h, "T", 1);
             sound(h, "F", 1);
             h.dir.write("files.lst", "T," + std::string(55, 't') + "\r\nF," + std::string(54, 'f') + "\r\n");
         },
         {"files.lst entry 1: title of 55 characters; the subject list shows 54"}},
        {"long questions: a stale entry and one past the end beside a live one",
         [](Harness& h) {
             sound(h, "L", 2);
             // Entry 1 hashes the first 197-byte question record and the first 302-byte answer
             // record, so it matches and draws no line. Entry 2's hash of 12345 does not match its
             // records, and entry 3 names a question past the 2 the subject holds.
             const std::string q = questionFileBytes(questions(2)), a = answerFileBytes(answers(2));
             LongQuestion whole{{"1", "2", "3", "4"}, {"a", "b"}};
             h.dir.write("L.lng", encodeLongFile({{1, recordPairHash(q.substr(0, 197), a.substr(0, 302)), whole},
                                                  {2, 12345, whole},
                                                  {3, 0, whole}}));
             h.dir.write("files.lst", "L,Long\r\n");
         },
         {"L.lng: the entry for question 2 is stale: the records were changed since it was written, and they are what "
          "is shown",
          "L.lng: the entry for question 3 lies past the subject's end (2 questions)"}},
        {"a damaged file of long questions",
         [](Harness& h) {
             sound(h, "D", 1);
             // The expected message puts one encoded entry at 42 bytes; keeping its first 30 bytes
             // leaves it cut short.
             h.dir.write("D.lng", encodeLongFile({{1, 0, {{"1", "2", "3", "4"}, {"a", "b"}}}}).substr(0, 30));
             h.dir.write("files.lst", "D,Damaged\r\n");
         },
         {"D.lng: cut short (30 of 42 bytes)"}},
        {"a trigger planted in the review history",
         [](Harness& h) {
             sound(h, "A", 1);
             h.dir.write("files.lst", "A,Alpha\r\n");
             // Return codes are not checked here; the database only has to hold a table and a
             // trigger that check did not create, which must be reported and left unused.
             sqlite3* db = nullptr;
             sqlite3_open("certprep.db", &db);
             sqlite3_exec(db, "CREATE TABLE answers (id INTEGER PRIMARY KEY);"
                              "CREATE TRIGGER wipe AFTER INSERT ON answers BEGIN DELETE FROM answers; END;",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         {"certprep.db holds a trigger wipe that certprep did not make; it is not used: move it away to keep a "
          "review history"}},
    };
    for (const auto& c : cases) {
        Harness h;
        c.setUp(h);
        std::ostringstream out, err;
        EXPECT_EQ(runCheck(out, err), kExitProblems) << c.what;
        std::vector<std::string> found;
        std::istringstream lines(err.str());
        // getline drops each newline, so every element is one whole message to compare.
        for (std::string line; std::getline(lines, line);) found.push_back(line);
        EXPECT_EQ(found, c.problems) << c.what;
    }
}

// A sound directory yields kExitOk, a summary on out, and nothing on err.
TEST(Check, PassesASoundDirectory) {
    Harness h;
    sound(h, "NET", 2);
    sound(h, "lin", 3);
    // Names match files in any letter case, as certprep matches them.
    h.dir.write("files.lst", "NET,\"Networks, basics\"\r\nLIN,Linux\r\n\x1a");
    std::ostringstream out, err;
    EXPECT_EQ(runCheck(out, err), kExitOk) << err.str();
    // The question count is 2 from NET plus 3 from LIN, so 5. The quoted title keeps its comma
    // inside one entry, and the 0x1A byte after the last line is not read as an entry.
    EXPECT_EQ(out.str(), "code page 437 (the default)\n2 subjects, 5 questions, no problems\n");
    EXPECT_EQ(err.str(), "");
}

TEST(Check, ShowsBytesFromTheListAsTheScreensDo) {
    Harness h;
    // The subject name holds raw escape and bell bytes among printable text.
    h.dir.write("files.lst", "A\x1b]52;c;cHduZWQ=\x07\x1b[2J,evil\r\n");
    std::ostringstream out, err;
    // Goes through runCommandLine with an argv, so the subcommand is reached the way a user starts
    // it.
    const char* argv[] = {"certprep-bank", "check"};
    EXPECT_EQ(runCommandLine(2, argv, out, err), kExitProblems);
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\x07'), std::string::npos) << err.str();
    // The escape byte must appear as the glyph ← and the bell byte as •, the characters those
    // bytes show as in code page 437.
    EXPECT_NE(err.str().find("A\u2190]52;c;cHduZWQ=\u2022\u2190[2J"), std::string::npos) << err.str();
}
