// Names from the subject list, the case-insensitive match, and the
// password slot inside the editor's program file.
#include <gtest/gtest.h>

#include "files/data_files.h"
#include "support/harness.h"

namespace {

// The rejected names cover an empty name, separators of either kind, a drive prefix, any "..",
// even inside a name as in "a..b", an embedded NUL and a trailing newline. Plain names with
// blanks, dots or capitals pass. The NUL case is built with an explicit length of 3, since a
// string literal alone would end at the NUL.
TEST(DataFiles, OnlyBaseNamesInsideTheCurrentDirectoryAreSafe) {
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"net", true},     {"NET", true},        {"my net", true},   {"a.b", true},
        {"", false},       {"/", false},         {"\\", false},      {"..", false},
        {"../net", false}, {"/etc/passwd", false}, {"sub/net", false}, {"c:\\net", false},
        {"a..b", false},   {std::string("n\0t", 3), false}, {"net\n", false},
    };
    // The name is printed between brackets so that a blank or newline in a failing case shows in
    // the message.
    for (const auto& c : cases) EXPECT_EQ(isSafeBaseName(c.name), c.safe) << "[" << c.name << "]";
}

// resolveDataFile returns the spelling found on disk when only letter case differs. For a file
// that does not exist, it returns the asked name unchanged.
TEST(DataFiles, NamesMatchFilesInAnyCase) {
    TempDir dir;
    dir.write("net.que", "q");
    dir.write("Files.LST", "x");
    EXPECT_EQ(resolveDataFile("NET.que"), "net.que");
    EXPECT_EQ(resolveDataFile("net.que"), "net.que");
    EXPECT_EQ(resolveDataFile("files.lst"), "Files.LST");
    EXPECT_EQ(resolveDataFile("os.que"), "os.que") << "a missing file keeps the name it is created under";
    // With both net.que and NET.que present, the exact spelling is taken before any
    // case-insensitive match.
    dir.write("NET.que", "Q");
    EXPECT_EQ(resolveDataFile("NET.que"), "NET.que") << "an exact match comes first";
}

// The slot is bytes 514 to 521 of the program file. A 520-byte file holds only "ABCDEF" of it, and
// the last two bytes read as zeros. A 514-byte file ends just before the slot, so all eight bytes
// read as zeros.
TEST(DataFiles, PasswordSlotReadsZerosWhereTheFileEnds) {
    TempDir dir;
    const struct {
        const char* what;
        int length;
        std::string slot;
    } cases[] = {
        {"whole slot", 600, "ABCDEFGH"},
        {"520 bytes", 520, std::string("ABCDEF\0\0", 8)},
        {"514 bytes", 514, std::string(8, '\0')},
        {"empty", 0, std::string(8, '\0')},
    };
    std::string program(600, 'p');
    program.replace(514, 8, "ABCDEFGH");
    for (const auto& c : cases) {
        dir.write("ADD.EXE", program.substr(0, static_cast<size_t>(c.length)));
        EXPECT_EQ(readPasswordSlot("ADD.EXE"), c.slot) << c.what;
    }
    // A missing program reads as eight zeros, and the read does not create the file.
    EXPECT_EQ(readPasswordSlot("missing.exe"), std::string(8, '\0'));
    EXPECT_FALSE(dir.exists("missing.exe")) << "reading the slot creates nothing";
}

// After the write the 600-byte file keeps its size, and every byte before 514 and from 522 on
// matches the original.
TEST(DataFiles, PasswordSlotWriteTouchesOnlyItsEightBytes) {
    TempDir dir;
    std::string program(600, 'p');
    dir.write("ADD.EXE", program);
    std::string problem;
    ASSERT_TRUE(writePasswordSlot("ADD.EXE", "12345678", &problem)) << problem;
    std::string after = dir.read("ADD.EXE");
    EXPECT_EQ(after.size(), 600u);
    EXPECT_EQ(after.substr(514, 8), "12345678");
    EXPECT_EQ(after.substr(0, 514), program.substr(0, 514));
    EXPECT_EQ(after.substr(522), program.substr(522));
}

}  // namespace
