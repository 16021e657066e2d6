// What is installed: the manual pages (clean for the linter, and naming the
// options --help names), the completion of certprep-bank, the tree that
// `make install` lays out, and the Debian package, unpacked into a scratch
// root and run from there.
#include <algorithm>
#include <iterator>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/command.h"
#include "support/harness.h"
#include "support/pick_subject.h"
#include "support/tmux.h"

namespace {

// The build and source trees come from these two macros; every built program, generated page and
// the completion script is found under one of them.
const std::string kBuild = CERTPREP_BINARY_DIR;
const std::string kSource = CERTPREP_SOURCE_DIR;
// The three programs whose --version, --help and manual page are checked one by one, and the
// subcommands of certprep-bank whose own --help is matched against a .Ss section of its page.
const std::vector<std::string> kPrograms = {"certprep", "certprep-edit", "certprep-bank"};
const std::vector<std::string> kBankCommands = {"import", "export", "check", "scores", "progress",
                                                "print",  "due",    "history", "paper", "grade"};

// Reads the whole file as raw bytes. A missing file gives an empty string, so a later find fails
// the check instead of throwing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page as generated in the build tree, not the gzipped copy that gets installed.
std::string Page(const std::string& program) { return ReadFile(kBuild + "/man/" + program + ".1"); }

// The option names in the left column of a --help.
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> names;
    // Matches a help line that starts with exactly two spaces and a dash. Group 1 takes
    // comma-joined names with no space between them, so "  -o,--output FILE" yields -o and
    // --output, while "-o, --output" would yield only -o.
    static const std::regex line(R"(^  (-[-\w]+(?:,-[-\w]+)*))");
    std::istringstream lines(help);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) continue;
        std::stringstream list(m[1].str());
        for (std::string name; std::getline(list, name, ',');) names.insert(name);
    }
    return names;
}

// The option names a page gives with Fl, in the part of it from `from` to
// the next line starting with `until`.
std::set<std::string> PageOptions(const std::string& page, const std::string& from, const std::string& until) {
    // With no heading the set is empty, and the comparison then fails unless --help names no
    // options either.
    auto begin = page.find(from);
    if (begin == std::string::npos) return {};
    // The search begins after the heading itself, so an `until` that the heading also starts with
    // (".Sh " after ".Sh OPTIONS") finds the next heading, not this one. The part stops before
    // that newline, or runs to the end of the page.
    auto end = page.find("\n" + until, begin + from.size());
    std::string part = page.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    std::set<std::string> names;
    // In mdoc, Fl prints a dash before its argument, so "Fl o" stands for -o and "Fl -seed" for
    // --seed; that is why one dash is added back below.
    static const std::regex flag(R"(\bFl (-?[\w][-\w]*))");
    for (std::sregex_iterator it(part.begin(), part.end(), flag), none; it != none; ++it)
        names.insert("-" + (*it)[1].str());
    return names;
}

// Sorted names with a trailing space each, so two sets compare as one string and a failure prints
// both of them: {"-o", "--seed"} becomes "--seed -o ".
std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += n + " ";
    return out;
}

// Lists every file under `root` as a path relative to it, sorted.
std::vector<std::string> Tree(const std::string& root) {
    // find prints "./usr/bin/x"; dropping the first two characters leaves "usr/bin/x". If the
    // command prints nothing, the list is empty and every Has check fails.
    CommandResult listed = runCommand("cd " + shellQuote(root) + " && find . -type f | sort");
    std::vector<std::string> files;
    std::istringstream lines(listed.output);
    for (std::string l; std::getline(lines, l);) files.push_back(l.substr(2));
    return files;
}

bool Has(const std::vector<std::string>& files, const std::string& name) {
    return std::find(files.begin(), files.end(), name) != files.end();
}

}  // namespace

// The linter must exit 0 and print nothing at warning level. --version must print exactly
// "<program> <version>" and a newline, and the page's .Os line must carry the same version.
TEST(ManualPages, PassTheLinterAndCarryTheVersion) {
    for (const auto& program : kPrograms) {
        CommandResult lint = runCommand("mandoc -T lint -W warning " + shellQuote(kBuild + "/man/" + program + ".1") + " 2>&1");
        EXPECT_EQ(lint.status, 0) << program << "\n" << lint.output;
        EXPECT_EQ(lint.output, "") << program;
        CommandResult version = runCommand(kBuild + "/" + program + " --version");
        EXPECT_EQ(version.output, program + " " + CERTPREP_VERSION + "\n");
        EXPECT_NE(Page(program).find(".Os certprep " + std::string(CERTPREP_VERSION) + "\n"), std::string::npos)
            << program;
    }
}

TEST(ManualPages, NameTheOptionsThatHelpNames) {
    for (const auto& program : kPrograms) {
        // The top-level OPTIONS section runs up to the next .Sh heading.
        auto help = HelpOptions(runCommand(kBuild + "/" + program + " --help").output);
        auto page = PageOptions(Page(program), ".Sh OPTIONS", ".Sh ");
        EXPECT_EQ(Join(page), Join(help)) << program << ": the page's OPTIONS against --help";
    }
    for (const auto& command : kBankCommands) {
        auto help = HelpOptions(runCommand(kBuild + "/certprep-bank " + command + " --help").output);
        // -h and --help are dropped from each subcommand's list, so its .Ss section must name only
        // the other options.
        help.erase("-h");
        help.erase("--help");
        // The newline after the command makes the heading match as a whole line. Ending at the
        // next line that starts with ".S" stops the part at either the next .Ss or the next .Sh.
        auto page = PageOptions(Page("certprep-bank"), ".Ss " + command + "\n", ".S");
        EXPECT_EQ(Join(page), Join(help)) << "certprep-bank " << command;
    }
}

TEST(Completion, OffersCommandsOptionsSubjectsAndFilesByKind) {
    TempDir dir;
    ASSERT_EQ(runCommand("mkdir " + shellQuote(dir.path() + "/data")).status, 0);
    // Two subjects in CRLF lines, one title quoted because it holds a comma, then a trailing
    // control byte. The empty files give the completion names of several kinds, which it must sort
    // by extension, with CSV in upper case still counted.
    dir.write("data/files.lst", "NETWORK,Networks\r\nLINUX,\"Linux, basics\"\r\n\x1a");
    for (const char* name : {"quiz.gift", "bank.CSV", "scan.png", "notes.doc"}) dir.write(name, "");
    const struct {
        const char* line;  // the words before the one being completed, and that word
        const char* offered;
    } cases[] = {
        {"im", "import"},
        {"", "import export check scores progress print due history paper grade"},
        {"import --sh", "--shuffle-choices"},
        {"import x -f ", "aiken gift csv moodlexml"},
        {"-C data export ", "NETWORK LINUX"},
        {"--dir data scores --subject L", "LINUX"},
        {"import ", "bank.CSV data quiz.gift"},
        {"grade ", "data scan.png"},
        {"paper -", "-n --versions --shuffle-choices --seed --title -o --output --split --prn -h --help"},
    };
    for (const auto& c : cases) {
        // A line that ends in a blank completes an empty word.
        const std::string line = c.line;
        // A line that is empty or ends in a blank gets a quoted empty last word. "import " becomes
        // COMP_WORDS=(certprep-bank import ''), and COMP_CWORD is then 2, the index of that empty
        // word.
        const std::string last = line.empty() || line.back() == ' ' ? "''" : "";
        // Sources the completion script, sets the two arrays as bash would, calls the completion
        // function, and prints its replies sorted in byte order on one line joined by spaces.
        std::string script = "source " + shellQuote(kSource + "/completion/certprep-bank") +
                             "; COMP_WORDS=(certprep-bank " + line + last +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _certprep_bank;"
                             " printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | paste -sd ' '";
        // Runs inside the scratch directory so that file and directory completions see what was
        // written there.
        CommandResult offered = runCommand("cd " + shellQuote(dir.path()) + " && bash -c " + shellQuote(script));
        std::istringstream want(c.offered);
        // The expected words are sorted by std::sort, which orders bytes the same way LC_ALL=C
        // sort does. They are joined by single spaces, and paste's newline is added to the end.
        std::vector<std::string> words{std::istream_iterator<std::string>(want), {}};
        std::sort(words.begin(), words.end());
        std::string expected;
        for (const auto& w : words) expected += (expected.empty() ? "" : " ") + w;
        EXPECT_EQ(offered.output, expected + "\n") << "certprep-bank " << c.line;
    }
}

TEST(Install, LaysOutTheTreeTheReadmeShows) {
    TempDir root;
    // DESTDIR puts the /usr/local tree under the scratch root instead of the real one.
    CommandResult installed = runCommand("DESTDIR=" + shellQuote(root.path()) + " cmake --install " + shellQuote(kBuild) +
                                         " --prefix /usr/local 2>&1");
    ASSERT_EQ(installed.status, 0) << installed.output;
    auto files = Tree(root.path());
    for (const char* expected : {
             "usr/local/bin/certprep", "usr/local/bin/certprep-edit", "usr/local/bin/certprep-bank",
             "usr/local/share/man/man1/certprep.1.gz", "usr/local/share/man/man1/certprep-edit.1.gz",
             "usr/local/share/man/man1/certprep-bank.1.gz", "usr/local/share/certprep/samples/files.lst",
             "usr/local/share/certprep/samples/NETWORK.que", "usr/local/share/certprep/samples/NETWORK.ans",
             "usr/local/share/doc/certprep/README.md", "usr/local/share/doc/certprep/examples/network.txt",
             "usr/local/share/bash-completion/completions/certprep-bank"})
        EXPECT_TRUE(Has(files, expected)) << expected;
    // Nothing of the tests or the build comes along.
    for (const auto& f : files) EXPECT_EQ(f.rfind("usr/local/", 0), 0u) << f;
    // Twelve files are named above, so the total of 18 leaves room for exactly six more under
    // usr/local.
    EXPECT_EQ(files.size(), 18u) << Join({files.begin(), files.end()});
}

// One package build serves every check of it: it is the slowest step here.
TEST(Package, InstallsIntoAFreshRootAndRunsFromThere) {
    TempDir work;
    // Builds the Debian package from the build tree into the scratch directory, with errors mixed
    // into the output for the message.
    CommandResult built = runCommand("cd " + shellQuote(kBuild) + " && cpack -G DEB -B " + shellQuote(work.path()) + " 2>&1");
    ASSERT_EQ(built.status, 0) << built.output;
    // The trailing newline is removed so the architecture can be spliced into the expected name
    // certprep_<version>_<arch>.deb.
    const std::string arch = runCommand("dpkg --print-architecture | tr -d '\\n'").output;
    const std::string deb = work.path() + "/certprep_" + CERTPREP_VERSION + "_" + arch + ".deb";
    ASSERT_TRUE(std::ifstream(deb).good()) << "no " << deb << "\n" << built.output;

    // Depends: the libraries the programs link and the PDFs' font, nothing
    // that only the build or the tests use.
    const std::string depends = runCommand("dpkg-deb -f " + shellQuote(deb) + " Depends").output;
    // Substring checks on the Depends field; "-dev" catches any development package.
    for (const char* needed : {"libc6", "libncursesw6", "libsqlite3-0", "libhpdf", "libxml2", "libopencv-core",
                               "libzxing", "libpoppler-cpp", "fonts-dejavu-core"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
    for (const char* unneeded : {"gtest", "gmock", "tmux", "-dev", "cmake", "clang"})
        EXPECT_EQ(depends.find(unneeded), std::string::npos) << unneeded << " in " << depends;
    EXPECT_EQ(runCommand("dpkg-deb -f " + shellQuote(deb) + " Version").output, std::string(CERTPREP_VERSION) + "\n");

    const std::string root = work.path() + "/root";
    // dpkg -x only unpacks the files under the given root; nothing is installed on the machine.
    ASSERT_EQ(runCommand("dpkg -x " + shellQuote(deb) + " " + shellQuote(root)).status, 0);
    auto files = Tree(root);
    for (const char* expected : {"usr/bin/certprep", "usr/bin/certprep-edit", "usr/bin/certprep-bank",
                                 "usr/share/man/man1/certprep-bank.1.gz", "usr/share/certprep/samples/LINUX.que",
                                 "usr/share/bash-completion/completions/certprep-bank",
                                 "usr/share/doc/certprep/README.md"})
        EXPECT_TRUE(Has(files, expected)) << expected;
    // Stripped: no debugging sections in what a server installs.
    EXPECT_EQ(runCommand("file " + shellQuote(root + "/usr/bin/certprep-bank")).output.find("not stripped"),
              std::string::npos);
    // The C locale and a fixed width lay the page out the same way on every machine, so the phrase
    // can be found on one line.
    CommandResult page =
        runCommand("LC_ALL=C MANWIDTH=80 man -l " + shellQuote(root + "/usr/share/man/man1/certprep.1.gz") + " 2>&1");
    EXPECT_NE(page.output.find("timed review tests, written tests"), std::string::npos) << page.output;

    // The installed programs, from the scratch root: the version, an
    // import of a sample, and a review test in a terminal.
    const std::string bin = root + "/usr/bin/";
    EXPECT_EQ(runCommand(bin + "certprep-bank --version").output, std::string("certprep-bank ") + CERTPREP_VERSION + "\n");
    TempDir data;
    // Imports the example into a fresh data directory as subject NET titled "Networks", the title
    // the menu is then searched for.
    CommandResult imported = runCommand("cd " + shellQuote(data.path()) + " && " + bin + "certprep-bank import " +
                                        shellQuote(root + "/usr/share/doc/certprep/examples/network.txt") +
                                        " -s NET -t Networks 2>&1");
    ASSERT_EQ(imported.status, 0) << imported.output;
    Tmux t(bin + "certprep", data.path());
    // The 45 passed here is the count the first question's header must show.
    startReviewTest(t, "Networks", 45, "Ann Lee", "30");
    ASSERT_TRUE(t.waitForText("question # 1  of 45")) << t.lastScreen();
    t.type("a");
    // Either verdict passes, since this only checks that a typed answer gets judged.
    ASSERT_TRUE(t.waitFor([](const std::string& s) { return s.find("A is Right") != std::string::npos ||
                                                            s.find("A is Wrong") != std::string::npos; }))
        << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText("MAIN MENU")) << t.lastScreen();
    // Menu item 3 finds the editor installed beside certprep.
    t.sendKey("3");
    ASSERT_TRUE(t.waitForText("Question Editor")) << t.lastScreen();
    t.sendKey("Escape");
    // Row 17 holds the main menu's quit item once the editor has closed.
    ASSERT_TRUE(t.waitForRow(17, "6 - QUIT Program")) << t.lastScreen();
    t.sendKey("6");
    EXPECT_EQ(t.waitForExit(), 0);
}
