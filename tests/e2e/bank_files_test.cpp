// The real certprep-bank and certprep against files that fight back: a
// subject the user may not read, links planted where temporary files go.
// Nothing is lost, and no link is followed.
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/command.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

const std::string kBank = std::string(CERTPREP_BINARY_DIR) + "/certprep-bank";
const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";
const std::string kExamples = std::string(CERTPREP_SOURCE_DIR) + "/examples/";

// As root every file is readable, so an unreadable one is tried as nobody.
std::string AsOrdinaryUser(const TempDir& dir, const std::string& command) {
    // Not running as root, the command runs as the current user, whose permission checks already
    // apply.
    if (geteuid() != 0) return command;
    // The directory is opened to everyone so that the program, run as uid 65534, can still create
    // its own files there; only the two subject files are closed to it.
    chmod(dir.path().c_str(), 0777);
    // Clearing supplementary groups keeps root's group memberships from granting the read that the
    // test needs refused.
    return "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
}

CommandResult Bank(const TempDir& dir, const std::string& arguments, bool asOrdinaryUser = false) {
    std::string command = kBank + " " + arguments;
    if (asOrdinaryUser) command = AsOrdinaryUser(dir, command);
    // Standard error goes to errors.txt in the directory, so CommandResult::output holds standard
    // output alone; the tests read the errors from the file.
    return runCommand("cd " + shellQuote(dir.path()) + " && " + command + " 2>errors.txt");
}

}  // namespace

TEST(BankFilesE2E, AnImportIntoASubjectTheUserMayNotReadChangesNothing) {
    TempDir dir;
    ASSERT_EQ(Bank(dir, "import " + kExamples + "network.txt -s NET").status, 0) << dir.read("errors.txt");
    ASSERT_EQ(chmod("NET.que", 0), 0);
    ASSERT_EQ(chmod("NET.ans", 0), 0);
    std::string questions = dir.read("NET.que"), answers = dir.read("NET.ans");
    CommandResult r = Bank(dir, "import " + kExamples + "linux.txt -s NET", true);
    // Status 2 with nothing on standard output: the import stops at the unreadable subject before
    // reporting any question.
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_NE(dir.read("errors.txt").find("cannot read NET.que: Permission denied"), std::string::npos)
        << dir.read("errors.txt");
    // Both files are compared byte for byte with the copies read before, so a partial write would
    // fail here.
    EXPECT_EQ(dir.read("NET.que"), questions);
    EXPECT_EQ(dir.read("NET.ans"), answers);

    CommandResult exported = Bank(dir, "export NET", true);
    EXPECT_EQ(exported.status, 2);
    EXPECT_NE(dir.read("errors.txt").find("cannot read NET.que"), std::string::npos) << dir.read("errors.txt");
}

TEST(BankFilesE2E, CertprepRefusesASubjectTheUserMayNotRead) {
    TempDir dir;
    writePickSubject(dir);
    ASSERT_EQ(chmod((dir.path() + "/alg.que").c_str(), 0), 0);
    std::string questions = dir.read("alg.que");
    TmuxOptions options;
    options.env = {{"LC_ALL", "C.UTF-8"}, {"CERTPREP_PRINTER", "printer.prn"}};
    // Standard error goes to report.txt, where the test later looks for the name of the file that
    // could not be read.
    Tmux t(AsOrdinaryUser(dir, kProgram + " 2>report.txt"), dir.path(), options);
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    t.sendKey("1");
    ASSERT_TRUE(t.waitForText("1 - Algebra")) << t.lastScreen();
    t.type("1");
    t.sendKey("Enter");
    EXPECT_EQ(t.waitForExit(), 1) << t.lastScreen();
    EXPECT_NE(dir.read("report.txt").find("alg.que"), std::string::npos) << dir.read("report.txt");
    EXPECT_EQ(dir.read("alg.que"), questions);
}

TEST(BankFilesE2E, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
    TempDir dir;
    dir.write("victim", "kept");
    // A small printer stream for the print command, which turns it into printer.pdf.
    dir.write("printer.prn", "  1. Question\r\n\f\r\n");
    for (const char* link : {"files.lst.tmp", "OUT.txt.tmp", "printer.pdf.tmp", "NET.que.tmp", "NET.ans.tmp"})
        ASSERT_EQ(symlink("victim", (dir.path() + "/" + link).c_str()), 0) << link;
    EXPECT_EQ(Bank(dir, "import " + kExamples + "network.txt -s NET").status, 0) << dir.read("errors.txt");
    EXPECT_EQ(Bank(dir, "export NET -o OUT.txt").status, 0) << dir.read("errors.txt");
    EXPECT_EQ(Bank(dir, "print printer.prn").status, 0) << dir.read("errors.txt");
    EXPECT_EQ(dir.read("victim"), "kept");
    for (const char* file : {"files.lst", "OUT.txt", "printer.pdf", "NET.que", "NET.ans"}) {
        struct stat st {};
        // lstat, not stat, so that a link left at the real name is seen as a link instead of as
        // the file it points to.
        ASSERT_EQ(lstat((dir.path() + "/" + file).c_str(), &st), 0) << file;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << file << " became a link";
    }
}
