// Two copies of certprep in one directory, each finishing review tests as
// fast as keys can be typed ahead: the score log and the review history
// keep every record.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "support/harness.h"
#include "support/tmux.h"

namespace {

const std::string kProgram = std::string(CERTPREP_BINARY_DIR) + "/certprep";

// The keys of one whole test of the one-question subject, answered right:
// subject 1, the name, all questions, 120 seconds, "a", a key for the results.
std::string OneTest(const std::string& name) { return "1\r" + name + "\r\r\ra "; }

}  // namespace

TEST(TwoCopiesE2E, EveryScoreRecordOfBothIsKept) {
    TempDir dir;
    dir.write("files.lst", "one,One question\r\n");
    dir.write("one.que", questionFileBytes({makeQuestion({"Pick A"})}));
    dir.write("one.ans", answerFileBytes({makeAnswer({"A", "B", "C", "D", "E"}, 1)}));
    constexpr int kTests = 15;

    Tmux first(kProgram, dir.path());
    Tmux second(kProgram, dir.path());
    ASSERT_TRUE(first.waitForText("MAIN MENU")) << first.lastScreen();
    ASSERT_TRUE(second.waitForText("MAIN MENU")) << second.lastScreen();
    // Item 1 of the main menu, then test after test from the subject list.
    std::string keysA = "1", keysB = "1";
    for (int n = 1; n <= kTests; ++n) {
        keysA += OneTest("A" + std::to_string(n));
        keysB += OneTest("B" + std::to_string(n));
    }
    // Type-ahead: the whole session goes into each keyboard buffer at once.
    first.type(keysA);
    second.type(keysB);
    first.sendKeys({"Escape", "6"});
    second.sendKeys({"Escape", "6"});
    EXPECT_EQ(first.waitForExit(60), 0) << first.lastScreen();
    EXPECT_EQ(second.waitForExit(60), 0) << second.lastScreen();

    std::string log = dir.read("test.sco");
    ASSERT_EQ(log.size(), 2 * kTests * ScoreRecord::kLength);
    std::set<std::string> names;
    for (size_t at = 0; at < log.size(); at += ScoreRecord::kLength) {
        ScoreRecord r = ScoreRecord::decode(std::string_view(log).substr(at, ScoreRecord::kLength));
        EXPECT_EQ(r.rightCount, 1);
        names.insert(trimField(r.takerName));
    }
    EXPECT_EQ(names.size(), 2u * kTests);

    // Both wrote every answer to the review history too, taking turns.
    HistoryStore store;
    ASSERT_TRUE(store.open(dir.path() + "/certprep.db", true)) << store.problem();
    std::set<std::string> answered;
    EXPECT_TRUE(store.forEachAnswer("", [&](const LoggedAnswer& a) {
        EXPECT_TRUE(a.given.right);
        answered.insert(a.given.student);
    })) << store.problem();
    EXPECT_EQ(answered, names);
}
