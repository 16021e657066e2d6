// The command line as a user types it: the exit status of each
// subcommand when it succeeds, finds problems, or cannot do its job; the
// help of each; and the outputs of scores and print.
#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

#include "bank/command_line.h"
#include "pdf/printout_pdf.h"
#include "platform/code_page.h"
#include "support/command.h"
#include "support/bank_run.h"
#include "support/harness.h"

namespace {

using Outcome = BankOutcome;

// Runs certprep-bank with the given arguments through runBank, so each case can list its arguments
// as string literals.
Outcome bank(const std::vector<const char*>& args) { return runBank({args.begin(), args.end()}); }

// Builds one score log record with a fixed date and time. fixedWidth pads the name to 20 and the
// subject to 8, the widths the log keeps, and the counts are narrowed to the record's 16-bit
// fields.
ScoreRecord score(const char* name, const char* subject, int count, int right, int percent, int seconds) {
    ScoreRecord r;
    r.testDate = "03-14-2025";
    r.testTime = "09:30:05";
    r.takerName = fixedWidth(name, 20);
    r.subjectName = fixedWidth(subject, 8);
    r.questionCount = static_cast<std::int16_t>(count);
    r.rightCount = static_cast<std::int16_t>(right);
    r.scorePercent = static_cast<std::int16_t>(percent);
    r.elapsedSeconds = static_cast<std::int16_t>(seconds);
    return r;
}

}  // namespace

// Status 0 means the job was done, 1 means problems were found, and 2 means the job could not be
// done: bad usage, an unknown subcommand or format, a missing file, or an unsafe subject name.
TEST(CommandLine, ExitStatusSaysDoneProblemsOrFailed) {
    TempDir dir;
    dir.write("good.txt", "Q?\nA. a\nB. b\nANSWER: A\n");
    dir.write("mixed.txt", "Q?\nA. a\nB. b\nANSWER: A\n\nR?\nA. a\nANSWER: A\n");
    dir.write("stream.prn", "Hello\r\n\f\r\n");
    const struct {
        std::vector<const char*> args;
        int status;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"import", "good.txt"}, 2},                                  // no --subject
        {{"import", "good.txt", "-s", "GOOD", "--format", "xml"}, 2},
        {{"import", "missing.txt", "-s", "GOOD"}, 2},
        {{"import", "good.txt", "-s", "bad/name"}, 2},
        {{"import", "good.txt", "-s", "GOOD", "-t", "Good one"}, 0},
        {{"import", "mixed.txt", "-s", "MIXED", "--format", "AIKEN"}, 1},
        {{"check"}, 0},
        {{"export", "GOOD", "--format", "gift"}, 0},
        {{"export", "NOSUCH"}, 2},
        {{"scores"}, 2},                                             // no test.sco here
        {{"print", "stream.prn", "-o", "stream.pdf"}, 0},
        {{"print", "missing.prn"}, 2},
    };
    // All cases share one directory and run in order, so check sees the imported subjects and
    // export finds GOOD.
    for (const auto& c : cases) {
        Outcome o = bank(c.args);
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(o.status, c.status) << line << "\n" << o.out << o.err;
    }
    EXPECT_TRUE(dir.exists("stream.pdf"));
    // Only the two imports that got past their arguments list a subject. GOOD takes its -t title
    // and MIXED takes its own name as its title; the failed imports add nothing.
    EXPECT_EQ(dir.read("files.lst"), "GOOD,Good one\r\nMIXED,MIXED\r\n");
    // Cutting MIXED.ans to 5 bytes leaves a partial record, which check now reports with status 1.
    dir.write("MIXED.ans", "short");
    EXPECT_EQ(bank({"check"}).status, 1);
}

// Each failure names the file and the system's reason and exits with 2; --list reads the file as
// well, so it fails the same way.
TEST(CommandLine, AFileThatCannotBeReadSaysWhy) {
    TempDir dir;
    ASSERT_EQ(mkdir("folder.gift", 0755), 0);
    const struct {
        std::vector<const char*> args;
        const char* said;
    } cases[] = {
        {{"import", "missing.gift", "-s", "X"}, "certprep-bank: cannot read missing.gift: No such file or directory\n"},
        {{"import", "folder.gift", "-s", "X"}, "certprep-bank: cannot read folder.gift: Is a directory\n"},
        {{"import", "folder.gift", "--list"}, "certprep-bank: cannot read folder.gift: Is a directory\n"},
        {{"print", "missing.prn"}, "certprep-bank: cannot read missing.prn: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        Outcome o = bank(c.args);
        EXPECT_EQ(o.status, 2) << c.said;
        EXPECT_EQ(o.err, c.said);
    }
    // No failed import creates the subject list.
    EXPECT_FALSE(dir.exists("files.lst"));
}

// Each subcommand's --help exits 0 and names itself after "certprep-bank "; the top-level help
// names every subcommand.
TEST(CommandLine, EverySubcommandHasHelp) {
    for (const char* sub : {"import", "export", "check", "scores", "print"}) {
        Outcome o = bank({sub, "--help"});
        EXPECT_EQ(o.status, 0) << sub;
        EXPECT_NE(o.out.find(std::string("certprep-bank ") + sub), std::string::npos) << o.out;
    }
    Outcome top = bank({"--help"});
    EXPECT_EQ(top.status, 0);
    for (const char* sub : {"import", "export", "check", "scores", "print"})
        EXPECT_NE(top.out.find(sub), std::string::npos) << top.out;
}

TEST(CommandLine, ScoresListTheLogAsATableOrCsv) {
    TempDir dir;
    // The records carry a name with a comma and quotes, a name shaped like a formula, a subject
    // starting with '-' and a negative score. The 2 bytes after them form no whole record.
    dir.write("test.sco", score("Ann Smith", "NETWORK", 20, 17, 85, 312).encode() +
                              score("O'Brien, \"Pat\"", "LINUX", 10, 5, 50, 1234).encode() +
                              score("=HYPERLINK(\"//x.io\")", "-LINUX", 10, 0, -5, 3).encode() + "xy");
    Outcome table = bank({"scores"});
    EXPECT_EQ(table.status, 1);   // the two stray bytes are said
    EXPECT_EQ(table.err, "test.sco: 2 bytes past the last whole record left out\n");
    // The table prints each field as stored, in fixed-width columns under a rule line.
    EXPECT_EQ(table.out,
              "Date         Time       Test Taker            Subject     #Ans Rght  Scr Secs\n"
              "-----------------------------------------------------------------------------\n"
              "03-14-2025   09:30:05   Ann Smith             NETWORK       20   17   85  312\n"
              "03-14-2025   09:30:05   O'Brien, \"Pat\"        LINUX         10    5   50 1234\n"
              "03-14-2025   09:30:05   =HYPERLINK(\"//x.io\")  -LINUX        10    0   -5    3\n");
    Outcome csv = bank({"scores", "--csv"});
    // The CSV puts the date in year-month-day order and ends rows with CRLF. Fields holding a
    // comma or quote are quoted with their quotes doubled, and text starting with = or - gets a
    // leading apostrophe, as '-LINUX shows.
    EXPECT_EQ(csv.out,
              "date,time,taker,subject,questions,right,score,seconds\r\n"
              "2025-03-14,09:30:05,Ann Smith,NETWORK,20,17,85,312\r\n"
              "2025-03-14,09:30:05,\"O'Brien, \"\"Pat\"\"\",LINUX,10,5,50,1234\r\n"
              // A name typed as a formula stays text; a negative score stays a number.
              "2025-03-14,09:30:05,\"'=HYPERLINK(\"\"//x.io\"\")\",'-LINUX,10,0,-5,3\r\n");
}

TEST(CommandLine, PrintRendersTheStreamBesideIt) {
    TempDir dir;
    dir.write("printer.prn", "  1. Question\r\n\f\r\n");
    // Without -o, the PDF takes the stream's name with .pdf; pdftotext then reads back its text.
    Outcome o = bank({"print", "printer.prn"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "wrote printer.pdf\n");
    std::string text = runCommand("pdftotext -layout printer.pdf -").output;
    EXPECT_NE(text.find("1. Question"), std::string::npos) << text;
}

// Filters match a whole name in any letter case, and both filters can be combined. A filter that
// matches nothing still exits 0, leaving only the table header.
TEST(CommandLine, ScoresFilterByStudentAndSubjectInBothForms) {
    TempDir dir;
    dir.write("test.sco", score("Ann Smith", "NETWORK", 20, 17, 85, 312).encode() +
                              score("Bob Jones", "NETWORK", 20, 10, 50, 400).encode() +
                              score("Ann Smith", "LINUX", 10, 5, 50, 200).encode());
    const struct {
        std::vector<const char*> args;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {{"scores", "--student", "ann smith"}, {"NETWORK", "LINUX"}, {"Bob"}},
        {{"scores", "--csv", "--subject", "network"}, {"Ann Smith,NETWORK", "Bob Jones,NETWORK"}, {"LINUX"}},
        {{"scores", "--csv", "--student", "Ann Smith", "--subject", "LINUX"}, {"Ann Smith,LINUX"}, {"NETWORK"}},
        // A part of a name is no name.
        {{"scores", "--student", "Ann"}, {"Test Taker"}, {"Ann Smith", "Bob"}},
    };
    for (const auto& c : cases) {
        Outcome o = bank(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        for (const char* text : c.shown) EXPECT_NE(o.out.find(text), std::string::npos) << text << " in\n" << o.out;
        for (const char* text : c.hidden) EXPECT_EQ(o.out.find(text), std::string::npos) << text << " in\n" << o.out;
    }
}

TEST(CommandLine, DirNamesTheDataDirectory) {
    // --dir and -C both name the data directory, a missing one exits 2, and an unknown student in
    // progress exits 1.
    TempDir dir;
    ASSERT_EQ(mkdir("exam", 0755), 0);
    dir.write("exam/test.sco", score("Ann Smith", "NETWORK", 20, 17, 85, 312).encode());
    Outcome o = bank({"--dir", "exam", "scores", "--csv"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("Ann Smith,NETWORK"), std::string::npos) << o.out;
    // The run goes on there, as if started in it (this test's process
    // stays in exam/ from now on): "." is exam/ itself.
    Outcome p = bank({"-C", ".", "progress", "--student", "nobody"});
    EXPECT_EQ(p.status, 1) << p.err;
    EXPECT_NE(p.err.find("no tests in the score log for that student"), std::string::npos) << p.err;
    Outcome missing = bank({"--dir", "no-such-dir", "scores"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot use no-such-dir as the data directory"), std::string::npos) << missing.err;
}

namespace {

// A written test as certprep prints it, cut down: question sheets, the
// answer sheet after a form feed, the key ending in two form feeds.
std::string writtenTest(const std::string& question, bool fullLastPage) {
    // In "*\b*" a backspace strikes the mark twice, as the key marks a right choice.
    std::string sheets = "  1. " + question + "\r\n\r\n\r\n";
    // The extra form feed changes where the question sheets end, which --last must cope with in
    // the cases below.
    if (fullLastPage) sheets += "\f\r\n";
    return sheets + "\f\r\nANSWER SHEET\r\n  1) O  O  O  O  O\r\n\f\r\n\r\n\r\n  1) *\b*  .  .  .  .\r\n\f\r\n\f\r\n";
}

}  // namespace

// --last must keep only the test named Latest, with its answer sheet, whether a full page comes
// before or after it or an unfinished test trails it.
TEST(CommandLine, PrintLastRendersOnlyTheLastWrittenTest) {
    const struct {
        const char* what;
        std::string stream;
    } cases[] = {
        {"after a test that ended on a full page", writtenTest("Earlier", true) + writtenTest("Latest", false)},
        {"ending on a full page itself", writtenTest("Earlier", false) + writtenTest("Latest", true)},
        {"with an unfinished test after it", writtenTest("Earlier", false) + writtenTest("Latest", false) + "  1. Cut"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("printer.prn", c.stream);
        Outcome o = bank({"print", "--last", "printer.prn", "-o", "last.pdf"});
        EXPECT_EQ(o.status, 0) << c.what << ": " << o.err;
        std::string text = runCommand("pdftotext -layout last.pdf -").output;
        EXPECT_NE(text.find("1. Latest"), std::string::npos) << c.what << ":\n" << text;
        EXPECT_EQ(text.find("Earlier"), std::string::npos) << c.what << ":\n" << text;
        EXPECT_EQ(text.find("Cut"), std::string::npos) << c.what << ":\n" << text;
        EXPECT_NE(text.find("ANSWER SHEET"), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(CommandLine, PrintOfAStreamTooLongForOnePdfNamesLast) {
    // Each test fills three pages (the blank one its two last form feeds
    // eject is not drawn): 10,924 of them are more than a PDF holds.
    TempDir dir;
    std::string stream;
    // 10923 earlier tests plus one more make 10924; at 3 pages each that is 32772 pages, past the
    // 32767 limit, so print exits 2, writes no PDF and suggests --last.
    for (int test = 0; test < 10923; ++test) stream += writtenTest("Earlier", false);
    dir.write("printer.prn", stream + writtenTest("Latest", false));
    Outcome o = bank({"print", "printer.prn"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err,
              "certprep-bank: the printout fills 32772 pages, more than the 32767 one PDF can hold\n"
              "certprep-bank: print --last printer.prn makes a PDF of its last written test alone\n");
    EXPECT_FALSE(dir.exists("printer.pdf"));
    Outcome last = bank({"print", "--last", "printer.prn"});
    EXPECT_EQ(last.status, 0) << last.err;
    // The last test alone renders to its 3 pages.
    EXPECT_EQ(runCommand("pdfinfo printer.pdf | grep Pages").output, "Pages:           3\n");
}

// The data directory keeps the code page its text was written in: a later
// run that forgets CERTPREP_CODEPAGE reads it right, and one that names
// another is refused before it reads a byte.
TEST(CommandLine, TheDataDirectoryRemembersItsCodePage) {
    TempDir dir;
    // Both paths are absolute, so --dir still finds b after the rename.
    const std::string a = dir.path() + "/a", b = dir.path() + "/b";
    ASSERT_EQ(mkdir(a.c_str(), 0755), 0);
    // The GIFT text is UTF-8 holding Ø and is imported while code page 850 is named.
    dir.write("a/physics.gift", "Who found electromagnetism? {=H. C. \xC3\x98rsted ~Bohr}\n");
    setenv("CERTPREP_CODEPAGE", "850", 1);
    Outcome in = bank({"--dir", a.c_str(), "import", "physics.gift", "-s", "PHYS"});
    EXPECT_EQ(in.status, 0) << in.err;
    // With the variable unset, the later runs must take the code page from certprep.ini alone.
    unsetenv("CERTPREP_CODEPAGE");
    ASSERT_EQ(rename(a.c_str(), b.c_str()), 0);   // a directory moved keeps its code page
    Outcome later = bank({"--dir", b.c_str(), "export", "PHYS"});
    // Export turns the stored text back into the same UTF-8 Ø.
    EXPECT_NE(later.out.find("A. H. C. \xC3\x98rsted\n"), std::string::npos) << later.out;
    Outcome check = bank({"--dir", b.c_str(), "check"});
    EXPECT_EQ(check.out, "code page 850 (recorded in certprep.ini)\n1 subject, 1 question, no problems\n");
    setenv("CERTPREP_CODEPAGE", "437", 1);
    // Naming 437 against a directory stored in 850 is refused with nothing on out.
    Outcome refused = bank({"--dir", b.c_str(), "export", "PHYS"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "certprep-bank: CERTPREP_CODEPAGE names code page 437, but the subjects here are stored in "
                           "code page 850 (certprep.ini); unset CERTPREP_CODEPAGE or set it to 850\n");
    setenv("CERTPREP_CODEPAGE", "cp850", 1);
    // "cp850" is accepted as the same code page as "850".
    EXPECT_EQ(bank({"--dir", b.c_str(), "export", "PHYS"}).status, 0);
    unsetenv("CERTPREP_CODEPAGE");
    // A directory that records nothing is read as before.
    EXPECT_EQ(bank({"--dir", dir.path().c_str(), "check"}).out.rfind("code page 437 (the default)\n", 0), 0u);
    std::string problem;
    // Letters that code page lacks are sent to a directory of their own.
    dir.write("b/greek.gift", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1? {=yes ~no}\n");
    Outcome greek = bank({"--dir", b.c_str(), "import", "greek.gift", "-s", "GR"});
    EXPECT_NE(greek.err.find("this data directory keeps its text in code page 850 (certprep.ini), so subjects in "
                             "another code page go in a data directory of their own (--dir)"),
              std::string::npos)
        << greek.err;
    // Sets the stored code page back to 437, so the tests that follow begin from the default.
    setStoredCodePage(*CodePage::named("437", &problem));
}
