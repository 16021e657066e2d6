// What import does to a directory: the pair of files, the subject list,
// the limits, and the report.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <sys/stat.h>

#include "bank/commands.h"
#include "support/harness.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome import(const std::string& file, const std::string& subject, bool replace = false, std::string title = "") {
    std::ostringstream out, err;
    ImportOptions o;
    o.file = file;
    o.subject = subject;
    o.title = std::move(title);
    o.replace = replace;
    int status = runImport(o, out, err);
    return {status, out.str(), err.str()};
}

std::string aiken(const std::vector<std::string>& questions) {
    std::string text;
    for (const std::string& q : questions) text += q + "\nA. yes\nB. no\nANSWER: A\n\n";
    return text;
}

size_t countOf(const TempDir& dir, const std::string& name) {
    return dir.read(name + ".que").size() / QuestionRecord::kLength;
}

}  // namespace

TEST(Import, AppendsOrReplacesAndListsTheSubjectOnce) {
    TempDir dir;
    dir.write("one.txt", aiken({"First?", "Second?"}));
    dir.write("two.txt", aiken({"Third?"}));

    Outcome a = import("one.txt", "QUIZ", false, "Quiz, the first");
    EXPECT_EQ(a.status, kExitOk) << a.err;
    EXPECT_EQ(a.out, "imported 2, skipped 0 from aiken, UTF-8: QUIZ holds 2 questions, added to files.lst\n");
    EXPECT_EQ(dir.read("files.lst"), "QUIZ,\"Quiz, the first\"\r\n");

    Outcome b = import("two.txt", "quiz");   // the list's entry is found in any letter case
    EXPECT_EQ(b.out, "imported 1, skipped 0 from aiken, UTF-8: quiz holds 3 questions\n");
    EXPECT_EQ(countOf(dir, "QUIZ"), 3u);
    EXPECT_EQ(dir.read("QUIZ.ans").size(), 3 * AnswerRecord::kLength);
    EXPECT_EQ(dir.read("QUIZ.que").substr(2 * QuestionRecord::kLength, 6), "Third?");
    EXPECT_FALSE(dir.exists("quiz.que"));    // the existing files are the ones written

    Outcome c = import("two.txt", "QUIZ", true);
    EXPECT_EQ(c.status, kExitOk);
    EXPECT_EQ(countOf(dir, "QUIZ"), 1u);
    EXPECT_EQ(dir.read("files.lst"), "QUIZ,\"Quiz, the first\"\r\n");
    EXPECT_FALSE(dir.exists("QUIZ.que.tmp") || dir.exists("QUIZ.ans.tmp"));
}

TEST(Import, AddsToTheSubjectListInItsOwnForm) {
    const struct {
        const char* what;
        std::string before;
        std::string title;
        std::string after;
    } cases[] = {
        {"a new list", "", "", "NEW,NEW\r\n"},
        {"a last line without its line end", "A,Alpha", "New one", "A,Alpha\r\nNEW,New one\r\n"},
        {"a list ending in CR alone", "A,Alpha\r", "T", "A,Alpha\rNEW,T\r\n"},
        {"in front of an end mark", "A,Alpha\r\n\x1aold", "T", "A,Alpha\r\nNEW,T\r\n\x1aold"},
        {"a title beyond ASCII", "", "Électronique", "NEW,\x90lectronique\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("q.txt", aiken({"Q?"}));
        if (!c.before.empty()) dir.write("files.lst", c.before);
        Outcome o = import("q.txt", "NEW", false, c.title);
        EXPECT_EQ(o.status, kExitOk) << c.what << "\n" << o.err;
        EXPECT_EQ(dir.read("files.lst"), c.after) << c.what;
    }
}

TEST(Import, RefusesWhatWouldBreakTheListOrTheBank) {
    const struct {
        const char* what;
        std::function<void(TempDir&)> setUp;
        std::string subject;
        std::string title;
        std::string error;
    } cases[] = {
        {"a bad subject name", [](TempDir&) {}, "TOOLONGNAME", "",
         "certprep-bank: a subject name is 1 to 8 letters, digits, _ or -, not \"TOOLONGNAME\"\n"},
        {"a full list",
         [](TempDir& d) {
             std::string list;
             for (int k = 1; k <= 45; ++k) list += "S" + std::to_string(k) + ",T\r\n";
             d.write("files.lst", list);
         },
         "NEW", "", "certprep-bank: The subject list is full: it holds 45 subjects. Nothing imported.\n"},
        {"a list that ends inside an entry", [](TempDir& d) { d.write("files.lst", "A,Alpha\r\nB"); }, "NEW", "",
         "certprep-bank: files.lst cannot take a new subject until it is mended: files.lst ends inside an entry "
         "(a name without a title). Nothing imported.\n"},
        {"a title the list cannot hold", [](TempDir&) {}, "NEW", "The \"best\" one",
         "certprep-bank: A title cannot hold a double quote. Nothing imported.\n"},
        {"a title too long for the subject list", [](TempDir&) {}, "NEW", std::string(55, 't'),
         "certprep-bank: A title has at most 54 characters. Nothing imported.\n"},
        {"a title beyond code page 437", [](TempDir&) {}, "NEW", "Prices in \u20AC",
         "certprep-bank: The title cannot be written: \"\u20AC\" (U+20AC) has no code page 437 form. "
         "Nothing imported.\n"},
        {"a pair of files out of step",
         [](TempDir& d) {
             d.write("NEW.que", std::string(2 * QuestionRecord::kLength, ' '));
             d.write("NEW.ans", std::string(AnswerRecord::kLength, ' '));
         },
         "NEW", "",
         "NEW.que holds 2 questions but NEW.ans holds 1 answer\n"
         "certprep-bank: NEW left unchanged; mend its files in certprep-edit first, so that no question is lost\n"},
        {"a subject that is there and cannot be read",
         [](TempDir& d) {
             d.write("NEW.ans", std::string(AnswerRecord::kLength, ' '));
             mkdir("NEW.que", 0755);
         },
         "NEW", "", "certprep-bank: cannot read NEW.que: Is a directory; nothing imported\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("q.txt", aiken({"Q?"}));
        c.setUp(dir);
        std::string listBefore = dir.exists("files.lst") ? dir.read("files.lst") : "";
        std::string queBefore = dir.exists("NEW.que") ? dir.read("NEW.que") : "";
        Outcome o = import("q.txt", c.subject, false, c.title);
        EXPECT_EQ(o.status, kExitFailed) << c.what;
        EXPECT_EQ(o.err, c.error) << c.what;
        EXPECT_EQ(dir.exists("files.lst") ? dir.read("files.lst") : "", listBefore) << c.what;
        EXPECT_EQ(dir.exists("NEW.que") ? dir.read("NEW.que") : "", queBefore) << c.what;
    }
}

TEST(Import, ReportsSkippedQuestionsByLineAndEndsNonZero) {
    TempDir dir;
    dir.write("mixed.gift", "Good {=a ~b}\n\nShort {=word}\n\nAlso good {~a =b}\n\nBad {=a =b ~c}\n");
    Outcome o = import("mixed.gift", "MIX");
    EXPECT_EQ(o.status, kExitProblems);
    EXPECT_EQ(o.err,
              "mixed.gift:3: not a multiple-choice question (short answer)\n"
              "mixed.gift:7: more than one right answer\n");
    EXPECT_EQ(o.out, "imported 2, skipped 2 from gift, UTF-8: MIX holds 2 questions, added to files.lst\n");
    EXPECT_EQ(countOf(dir, "MIX"), 2u);
}

TEST(Import, NothingImportedLeavesEverythingAsItWas) {
    TempDir dir;
    dir.write("bad.txt", "Q?\nA. only\nANSWER: A\n");
    dir.write("empty.txt", "");
    for (const char* file : {"bad.txt", "empty.txt"}) {
        Outcome o = import(file, "NONE", true);
        EXPECT_EQ(o.status, kExitProblems) << file;
        EXPECT_NE(o.out.find("imported 0"), std::string::npos) << file;
        EXPECT_FALSE(dir.exists("NONE.que") || dir.exists("files.lst")) << file;
    }
}

TEST(Import, StopsAtAThousandQuestions) {
    TempDir dir;
    dir.write("FULL.que", std::string(998 * QuestionRecord::kLength, ' '));
    dir.write("FULL.ans", std::string(998 * AnswerRecord::kLength, ' '));
    dir.write("files.lst", "FULL,Full\r\n");
    dir.write("more.txt", aiken({"Q1?", "Q2?", "Q3?", "Q4?"}));
    Outcome o = import("more.txt", "FULL");
    EXPECT_EQ(o.status, kExitProblems);
    // One line for all that did not fit, however many there are.
    EXPECT_EQ(o.err, "more.txt: 2 more questions not imported: the subject is full (1000 questions)\n");
    EXPECT_EQ(countOf(dir, "FULL"), 1000u);
}

TEST(Import, ASubjectListThatCannotBeReadIsNeverReplaced) {
    TempDir dir;
    dir.write("q.txt", aiken({"Q?"}));
    ASSERT_EQ(mkdir("files.lst", 0755), 0);
    Outcome o = import("q.txt", "NEW");
    EXPECT_EQ(o.status, kExitFailed);
    EXPECT_EQ(o.err, "certprep-bank: cannot read files.lst: Is a directory. Nothing imported.\n");
    EXPECT_FALSE(dir.exists("NEW.que"));
}

// An import killed between its two renames: the question file is new, the
// answer file's replacement waits under its temporary name, and the
// journal names both. Whatever reads the subject next finishes the change.
TEST(Import, ReadersFinishAPairThatAnEarlierRunLeftCutShort) {
    auto setUp = [](TempDir& dir) {
        dir.write("CUT.que", std::string(2 * QuestionRecord::kLength, 'q'));
        dir.write("CUT.ans", std::string(AnswerRecord::kLength, 'a'));
        dir.write("CUT.ans.tmp.Ab12Cd", std::string(2 * AnswerRecord::kLength, 'n'));
        dir.write("CUT.que.jnl", "certprep pair journal\nfiles\nCUT.que.tmp.Zz99Zz\nCUT.ans.tmp.Ab12Cd\n");
        dir.write("files.lst", "CUT,Cut\r\n");
    };
    {
        TempDir dir;
        setUp(dir);
        dir.write("q.txt", aiken({"Q?"}));
        Outcome o = import("q.txt", "CUT");
        EXPECT_EQ(o.status, kExitOk) << o.err;
        EXPECT_EQ(dir.read("CUT.ans").substr(0, 2 * AnswerRecord::kLength), std::string(2 * AnswerRecord::kLength, 'n'));
        EXPECT_EQ(countOf(dir, "CUT"), 3u);
        EXPECT_FALSE(dir.exists("CUT.ans.tmp.Ab12Cd") || dir.exists("CUT.que.jnl"));
    }
    {
        TempDir dir;
        setUp(dir);
        std::ostringstream out, err;
        ExportOptions o;
        o.subject = "CUT";
        runExport(o, out, err);
        EXPECT_EQ(err.str().find("holds 2 questions but"), std::string::npos) << err.str();
        EXPECT_EQ(dir.read("CUT.ans"), std::string(2 * AnswerRecord::kLength, 'n'));
        EXPECT_FALSE(dir.exists("CUT.que.jnl"));
    }
}
