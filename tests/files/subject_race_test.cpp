// A subject read while another process changes it: certprep's set-up
// opens the question file and the answer file of one and the same pair,
// however the changes fall. The writer is a real second process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "files/subject_pair.h"
#include "setup/setup.h"
#include "support/harness.h"

namespace {

// Three questions whose right choice repeats the question's text, all
// carrying one tag.
std::vector<BankQuestion> Version(char tag) {
    std::vector<BankQuestion> all;
    for (int k = 1; k <= 3; ++k) {
        std::string id = std::string(1, tag) + std::to_string(k);
        all.push_back({makeQuestion({id}), makeAnswer({id, "other"}, 1)});
    }
    return all;
}

// A child that replaces the subject's questions with one version after
// the other until it is killed.
pid_t StartRewriting(const std::string& subject) {
    pid_t child = fork();
    if (child != 0) return child;
    for (int k = 0;; ++k) {
        SubjectPair bank(subject);
        if (!bank.replaceAll(Version(k % 2 ? 'X' : 'Y'), nullptr)) _exit(3);
    }
}

void Stop(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

TEST(SubjectRace, CertprepsSetUpOpensBothFilesOfOnePair) {
    Harness h;
    h.writeSubject("S", {Version('X')[0].question}, {Version('X')[0].answer});
    setenv("CERTPREP_TEST_PAUSE_MS", "30", 1);
    pid_t writer = StartRewriting("S");
    int mixed = 0;
    for (int run = 0; run < 20; ++run) {
        h.run.chosenFile = "S";
        h.run.writtenMode = 1;
        h.keys.type("\r");  // all questions
        PrepareTest(h.run);
        for (int n = 1; n <= static_cast<int>(h.run.questionsInFile); ++n) {
            LoadQuestion(h.run, n);
            if (trimField(h.run.questionRecord.textLine1) != trimField(h.run.answerRecord.choiceLine1)) ++mixed;
        }
    }
    Stop(writer);
    unsetenv("CERTPREP_TEST_PAUSE_MS");
    EXPECT_EQ(mixed, 0);
}
