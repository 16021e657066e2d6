// The sample subjects that `make demo` runs on: each imports without a
// skipped question, holds at least 40, and the demo directory they make
// passes the check.
#include <gtest/gtest.h>

#include <sstream>

#include "bank/commands.h"
#include "files/data_files.h"
#include "files/subject_list.h"
#include "files/subject_pair.h"
#include "support/harness.h"

TEST(Samples, ImportCleanlyIntoADirectoryThatPassesTheCheck) {
    TempDir dir;
    std::string examples = std::string(CERTPREP_SOURCE_DIR) + "/examples/";
    auto list = readWholeFile(examples + "files.lst");
    ASSERT_TRUE(list);
    dir.write("files.lst", *list);
    auto subjects = readAllSubjects(*list, nullptr);
    ASSERT_EQ(subjects.size(), 3u);
    for (const ListedSubject& s : subjects) {
        std::string source = s.name;
        for (char& c : source) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::ostringstream out, err;
        ImportOptions o;
        o.file = examples + source + ".txt";
        o.subject = s.name;
        EXPECT_EQ(runImport(o, out, err), kExitOk) << s.name << "\n" << err.str();
        SubjectPair pair(s.name);
        pair.readAsTheyStand();
        EXPECT_GE(pair.questions().size(), 40u) << s.name;
    }
    EXPECT_EQ(dir.read("files.lst"), *list);   // every subject was listed already
    std::ostringstream out, err;
    EXPECT_EQ(runCheck(out, err), kExitOk) << err.str();
}
