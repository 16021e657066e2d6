// check on a table of broken directories: each fault is named with where
// it lies, and the status says whether anything was found.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "bank/commands.h"
#include "support/harness.h"

namespace {

std::vector<QuestionRecord> questions(int n) {
    std::vector<QuestionRecord> q;
    for (int k = 1; k <= n; ++k) q.push_back(makeQuestion({"Question " + std::to_string(k)}));
    return q;
}

std::vector<AnswerRecord> answers(int n, int right = 1) {
    return std::vector<AnswerRecord>(static_cast<size_t>(n), makeAnswer({"a", "b", "c"}, right));
}

void sound(Harness& h, const std::string& name, int n) { h.writeSubject(name, questions(n), answers(n)); }

}  // namespace

TEST(Check, NamesEveryProblemWithItsPlace) {
    const struct {
        const char* what;
        std::function<void(Harness&)> setUp;
        std::vector<std::string> problems;
    } cases[] = {
        {"no subject list", [](Harness&) {}, {"files.lst: missing"}},
        {"a list that ends inside an entry",
         [](Harness& h) {
             sound(h, "A", 1);
             h.dir.write("files.lst", "A,First\r\nB\r\n");
         },
         {"files.lst: files.lst ends inside an entry (a name without a title)"}},
        {"more than 45 subjects",
         [](Harness& h) {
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
             sound(h, "net", 1);
             sound(h, "LONGNAME9", 1);
             h.dir.write("files.lst", "net,Net\r\n../etc,Bad\r\nNET,Again\r\nLONGNAME9,Long\r\n");
         },
         {"files.lst entry 2: \"../etc\" is no safe file name",
          "files.lst entry 3: \"NET\" is listed already as entry 1",
          "files.lst entry 4: \"LONGNAME9\" is longer than 8 characters, which the score log keeps"}},
        {"missing files",
         [](Harness& h) {
             h.dir.write("HALF.que", questionFileBytes(questions(1)));
             h.dir.write("files.lst", "HALF,Half\r\nNONE,None\r\n");
         },
         {"HALF.ans: missing", "HALF.que holds 1 question but HALF.ans holds 0 answers", "NONE.que: missing",
          "NONE.ans: missing"}},
        {"partial records and counts that differ",
         [](Harness& h) {
             h.dir.write("P.que", questionFileBytes(questions(2)) + "xyz");
             h.dir.write("P.ans", answerFileBytes(answers(1)));
             h.dir.write("files.lst", "P,Partial\r\n");
         },
         {"P.que: 397 bytes are not a whole number of 197-byte records (3 bytes past record 2)",
          "P.que holds 2 questions but P.ans holds 1 answer"}},
        {"right choices outside 1-5 or on a blank choice",
         [](Harness& h) {
             h.writeSubject("R", questions(4),
                            {makeAnswer({"a", "b"}, 0), makeAnswer({"a", "b"}, 6), makeAnswer({"a", "b"}, 3),
                             makeAnswer({"a", "b"}, 2)});
             h.dir.write("files.lst", "R,Rights\r\n");
         },
         {"R.ans record 1: right choice 0 is outside 1-5", "R.ans record 2: right choice 6 is outside 1-5",
          "R.ans record 3: right choice C is blank"}},
        {"more than 1000 questions",
         [](Harness& h) {
             sound(h, "BIG", 1001);
             h.dir.write("files.lst", "BIG,Big\r\n");
         },
         {"BIG.que: 1001 questions, more than the 1000 a test can draw from"}},
        {"a write cut short",
         [](Harness& h) {
             sound(h, "CUT", 1);
             h.dir.write("CUT.ans.tmp", answerFileBytes(answers(2)));
             h.dir.write("files.lst", "CUT,Cut\r\n");
         },
         {"CUT.ans.tmp: left by a write that was cut short; an import of CUT finishes it"}},
    };
    for (const auto& c : cases) {
        Harness h;
        c.setUp(h);
        std::ostringstream out, err;
        EXPECT_EQ(runCheck(out, err), kExitProblems) << c.what;
        std::vector<std::string> found;
        std::istringstream lines(err.str());
        for (std::string line; std::getline(lines, line);) found.push_back(line);
        EXPECT_EQ(found, c.problems) << c.what;
    }
}

TEST(Check, PassesASoundDirectory) {
    Harness h;
    sound(h, "NET", 2);
    sound(h, "lin", 3);
    // Names match files in any letter case, as certprep matches them.
    h.dir.write("files.lst", "NET,\"Networks, basics\"\r\nLIN,Linux\r\n\x1a");
    std::ostringstream out, err;
    EXPECT_EQ(runCheck(out, err), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "2 subjects, 5 questions, no problems\n");
    EXPECT_EQ(err.str(), "");
}
