// The one CSV cell writer: text that a spreadsheet would run as a formula
// is kept as text, and quoting keeps separators and blanks in their cell.
#include <gtest/gtest.h>

#include "files/csv_cells.h"

TEST(CsvText, DefusesFormulasAndQuotesWhatMustBe) {
    const struct { const char* text; const char* cell; } cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"=HYPERLINK(\"//x.io\")", "\"'=HYPERLINK(\"\"//x.io\"\")\""},
        {"+1", "'+1"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\r=1", "\"'\r=1\""},
        {"Lee, Ann", "\"Lee, Ann\""},
        {" padded", "\" padded\""},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(csvText(c.text), c.cell) << c.text;
}
