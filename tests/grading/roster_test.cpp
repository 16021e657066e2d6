// The class roster as teachers keep it, and the gradebook built from it:
// pure text in and out.
#include <gtest/gtest.h>

#include "bank/grading/roster.h"

// Each case checks the leftover columns beyond number and name, then the numbers and names in row
// order. In the second case, Number;Name is a header, so only Email is left over. Its empty CR LF
// line adds no row, and 0042 keeps its zeros as written. In the third case, the id/name header
// leaves nothing over.
TEST(Roster, ReadsTheUsualShapesOfAClassList) {
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> heads;
        std::vector<std::string> numbers, names;
    } cases[] = {
        {"commas, no header", "1001,Ann Lee\n1002,Bob Roe\n", {}, {"1001", "1002"}, {"Ann Lee", "Bob Roe"}},
        {"a header, semicolons, CR LF, a byte-order mark, a quoted name",
         "\xEF\xBB\xBFNumber;Name;Email\r\n1001;\"Lee; Ann\";a@x\r\n\r\n0042;Bob;b@x\r\n", {"Email"},
         {"1001", "0042"}, {"Lee; Ann", "Bob"}},
        {"tabs, a row without a number passed over", "id\tname\n1001\tAnn\nabsent\tNobody\n7\tCy\n", {},
         {"1001", "7"}, {"Ann", "Cy"}},
    };
    for (const auto& c : cases) {
        std::string problem;
        auto roster = readRoster(c.text, &problem);
        ASSERT_TRUE(roster) << c.what << ": " << problem;
        EXPECT_EQ(roster->otherHeads, c.heads) << c.what;
        std::vector<std::string> numbers, names;
        // The comma operator pushes both fields in one loop statement.
        for (const RosterEntry& e : roster->entries) numbers.push_back(e.number), names.push_back(e.name);
        EXPECT_EQ(numbers, c.numbers) << c.what;
        EXPECT_EQ(names, c.names) << c.what;
    }
    std::string problem;
    // No row here has a student number, so readRoster returns nothing and sets this fixed reason.
    EXPECT_FALSE(readRoster("name,email\nAnn,a@x\n", &problem));
    EXPECT_EQ(problem, "holds no row with a student number and a name");
}

// A key drops spaces, outer dashes and leading zeros, leaving 0 for all zeros. An inner dash, any
// other mark, or nothing at all gives an empty key.
TEST(Roster, NumbersMatchAsTheGridReadsThem) {
    const struct { const char* number; const char* key; } cases[] = {
        {"1234", "1234"}, {"00001234", "1234"}, {"---1234-", "1234"}, {" 42 ", "42"},
        {"0000", "0"},    {"12-4", ""},         {"1*34", ""},         {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(studentNumberKey(c.number), c.key) << c.number;
    std::string problem;
    auto roster = readRoster("0042,Bob\n", &problem);
    ASSERT_TRUE(roster);
    // find compares keys: 00000042 and 0042 both give 42, while 420 does not.
    EXPECT_TRUE(roster->find("00000042"));
    EXPECT_FALSE(roster->find("420"));
}

// Each score is a number, a test index and points. 00001002 lands on 1002's row, and an empty cell
// means no score. 777 matches no one and is appended with empty name and email. The formula-like
// name gets an apostrophe in front and is quoted, with its quotes doubled.
TEST(Gradebook, OneRowPerStudentOneColumnPerTest) {
    std::string problem;
    auto roster = readRoster("Number,Name,Email\n1001,Ann Lee,a@x\n1002,=HYPERLINK(\"//x.io\"),b@x\n1003,Cy,c@x\n",
                             &problem);
    ASSERT_TRUE(roster);
    std::string book = gradebookCsv(*roster, {"Quiz 1 (out of 10)", "Quiz 2 (out of 5)"},
                                    {{"1001", 0, 9}, {"00001002", 0, 4}, {"1001", 1, 5}, {"777", 1, 3}});
    EXPECT_EQ(book, "ID number,Full name,Email,Quiz 1 (out of 10),Quiz 2 (out of 5)\r\n"
                    "1001,Ann Lee,a@x,9,5\r\n"
                    "1002,\"'=HYPERLINK(\"\"//x.io\"\")\",b@x,4,\r\n"
                    "1003,Cy,c@x,,\r\n"
                    "777,,,,3\r\n");
}
