// Appends to one record file from two processes at once: every record
// lands whole, after the last whole record on disk, and none is lost.
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/record_file.h"
#include "files/records.h"
#include "support/harness.h"

namespace {

// Each record's taker name joins the writer's letter and the number, so 'B' and 7 give "B7": all
// 800 names are distinct, and the subject "LOCK" marks a record that decoded whole.
ScoreRecord Tagged(char writer, int n) {
    ScoreRecord r;
    r.takerName = std::string(1, writer) + std::to_string(n);
    r.subjectName = "LOCK";
    r.questionCount = static_cast<std::int16_t>(n);
    return r;
}

}  // namespace

TEST(RecordFileAppend, TwoProcessesKeepEveryRecord) {
    TempDir dir;
    constexpr int kEach = 400;
    // The stray bytes are not a record; the exact size checked below holds only if the appends
    // write over them instead of after them.
    dir.write("test.sco", std::string(20, 'x'));  // a partial record left by a crash
    std::vector<pid_t> children;
    for (char writer : {'A', 'B'}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FaultRule faults;
            RecordFile file(faults);
            file.open("test.sco", ScoreRecord::kLength);
            // Both children append at once, each on its own RecordFile.
            for (int n = 1; n <= kEach; ++n) file.append(Tagged(writer, n).encode());
            // _exit leaves the child without returning into the test loop or running the test
            // framework's exit code.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string bytes = dir.read("test.sco");
    // Exactly 800 whole records: the partial record is gone and nothing is half written.
    ASSERT_EQ(bytes.size(), 2 * kEach * ScoreRecord::kLength);
    std::set<std::string> seen;
    for (size_t at = 0; at < bytes.size(); at += ScoreRecord::kLength) {
        ScoreRecord r = ScoreRecord::decode(std::string_view(bytes).substr(at, ScoreRecord::kLength));
        // A torn or interleaved record shows up as a subject field other than the padded "LOCK".
        ASSERT_EQ(r.subjectName, "LOCK    ") << "record " << at / ScoreRecord::kLength + 1 << " is torn";
        seen.insert(trimField(r.takerName));
    }
    // A lost record, or one written over another, leaves fewer than 800 distinct names.
    EXPECT_EQ(seen.size(), 2u * kEach);
}

TEST(RecordFileAppend, NumbersTheRecordAfterTheWholeRecordsOnDisk) {
    TempDir dir;
    dir.write("test.sco", std::string(110, 'x'));  // two whole records and two stray bytes
    FaultRule faults;
    RecordFile file(faults);
    ASSERT_TRUE(file.open("test.sco", ScoreRecord::kLength));
    // append returns the new record's number counted from 1: two whole records on disk make it 3.
    EXPECT_EQ(file.append(Tagged('A', 1).encode()), 3);
    // The two stray bytes are covered, so the file holds exactly three records.
    EXPECT_EQ(dir.read("test.sco").size(), 3 * ScoreRecord::kLength);
}
