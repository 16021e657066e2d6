// Reading files.lst: items pair up by order, quotes keep commas and
// blanks, CR LF or LF ends a line, code 26 ends the file, and a list that
// ends inside an entry is refused.
#include <gtest/gtest.h>

#include "files/subject_list.h"

namespace {

// Renders every entry as "[file|title]", from index 1 through subjectCount, so one string compares
// a whole list, e.g. "[net|Networks][os|Systems]".
std::string Entries(const SubjectList& list) {
    std::string out;
    for (int k = 1; k <= list.subjectCount; ++k)
        out += "[" + list.subjectFile[k] + "|" + list.subjectTitle[k] + "]";
    return out;
}

// Items pair by order and not by line: in "Networks, basic\r\nx" the unquoted title stops at the
// comma, so "basic" becomes the next file name and "x" on the next line its title.
TEST(SubjectList, ReadsEntriesByTheOldRules) {
    const struct {
        const char* what;
        std::string content;
        const char* entries;
    } cases[] = {
        {"one usual line", "net,Networks\r\n", "[net|Networks]"},
        {"no line end at the end", "net,Networks", "[net|Networks]"},
        {"quoted title with a comma", "net,\"Networks, basic\"\r\n", "[net|Networks, basic]"},
        {"unquoted title ends at the comma", "net,Networks, basic\r\nx\r\n",
         "[net|Networks][basic|x]"},
        {"blanks trimmed outside quotes", "  net  ,   Networks   \r\n", "[net|Networks]"},
        {"blanks kept inside quotes", "\" net \",\"  Networks  \"\r\n", "[ net |  Networks  ]"},
        {"items pair across lines", "net\r\nNetworks\r\nos\r\nSystems\r\n", "[net|Networks][os|Systems]"},
        {"quoted item spans a line end", "net,\"Two\r\nlines\"\r\n", "[net|Two\r\nlines]"},
        {"quote then other text starts a new item", "\"net\"Networks\r\n", "[net|Networks]"},
        {"code 0 dropped from unquoted items", std::string("n\0et,Net\r\n", 10), "[net|Net]"},
        {"code 26 ends the list", "net,Networks\r\n\x1a" "garbage", "[net|Networks]"},
        {"LF alone ends a line", "net,Networks\nos,Systems\n", "[net|Networks][os|Systems]"},
        {"mixed line ends", "net,Networks\r\nos,Systems\nweb,Web\r\n", "[net|Networks][os|Systems][web|Web]"},
        {"empty title", "net,\r\n", "[net|]"},
        {"empty file", "", ""},
        {"only code 26", "\x1a", ""},
        {"unclosed quote runs to the end", "net,\"Networks", "[net|Networks]"},
    };
    for (const auto& c : cases) {
        SubjectList list;
        // An ASSERT inside the loop ends the whole test at the first throwing case, with that
        // case's description attached.
        ASSERT_NO_THROW(list = parseSubjectList(c.content)) << c.what;
        EXPECT_EQ(Entries(list), c.entries) << c.what;
    }
}

// Each case leaves a file name without its title, because an empty line or trailing blanks count
// as an item.
TEST(SubjectList, EndingInsideAnEntryIsRefused) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"an empty line after the last entry", "net,Networks\r\n\r\n"},
        {"a name without a title", "net,Networks\r\nos\r\n"},
        {"a name and a comma at the very end", "net,"},
        {"blanks after the last entry", "net,Networks\r\n   "},
        {"an empty line before code 26", "net,Networks\r\n\r\n\x1a"},
    };
    for (const auto& c : cases) {
        try {
            parseSubjectList(c.content);
            // Reached only when nothing was thrown; an exception of any type other than
            // SubjectListError escapes and fails the test.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const SubjectListError& e) {
            // The message must name files.lst so the user knows which file to mend.
            EXPECT_NE(std::string(e.what()).find("files.lst"), std::string::npos) << e.what();
        }
    }
}

// Fifty entries are written, but only 45 are kept.
TEST(SubjectList, EntriesPastTheFortyFifthAreIgnored) {
    std::string content;
    for (int k = 1; k <= 50; ++k) content += "s" + std::to_string(k) + ",Subject " + std::to_string(k) + "\r\n";
    // This last line, left unpaired, would make the parse fail if it were read, so a passing test
    // also shows that reading stops after the 45th entry.
    content += "dangling\r\n";  // would end inside an entry, but is never read
    SubjectList list = parseSubjectList(content);
    EXPECT_EQ(list.subjectCount, 45);
    EXPECT_EQ(list.subjectFile[45], "s45");
    EXPECT_EQ(list.subjectTitle[45], "Subject 45");
    // Slot 0 is never filled; entries are numbered from 1.
    EXPECT_EQ(list.subjectFile[0], "");
}

}  // namespace
