// Numbers as the screens and printouts show them: the free format and
// the masks, with their two roundings and the "%" overflow mark.
#include <gtest/gtest.h>

#include "platform/format.h"
#include "platform/rounding.h"

namespace {

TEST(FormatNumber, FreeFormatTable) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {50, " 50 "},
        {-3, "-3 "},
        {0, " 0 "},
        {-0.0f, " 0 "},
        {0.5f, " .5 "},
        {-0.25f, "-.25 "},
        {400.0f / 197.0f, " 2.030457 "},
        {12345678.0f, " 1.234568E+07 "},
        {1234567, " 1234567 "},
        {9999999, " 9999999 "},
        {99999999.0f, " 1E+08 "},
        {16777215.0f, " 1.677722E+07 "},  // the eighth digit 5 rounds up
        {10000000, " 1E+07 "},
        {0.01f, " .01 "},
        {1e-7f, " .0000001 "},
        {1.5e-8f, " 1.5E-08 "},
        {0.1f, " .1 "},
        {1.0f / 3.0f, " .3333333 "},
        {2.0f / 3.0f, " .6666667 "},
        {123.456f, " 123.456 "},
        {-1e20f, "-1E+20 "},
        {62.5f, " 62.5 "},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.shown) << "value " << c.value;
}

TEST(FormatUsing, MaskTable) {
    const struct {
        const char* mask;
        float value;
        const char* shown;
    } cases[] = {
        {"###", 5, "  5"},
        {"###", 119.6f, "120"},
        {"###", -7, " -7"},
        {"###", 1234, "%1234"},
        {"###", 999.5f, "%1000"},
        {"###", 62.5f, " 63"},     // away from zero, unlike a record field
        {"###", 0.5f, "  1"},
        {"###", 0.49f, "  0"},
        {"###", -0.5f, " -1"},
        {"###", -99, "-99"},
        {"###", -100, "%-100"},
        {"##.#", 3.25f, " 3.3"},
        {"##.#", 0.25f, " 0.3"},
        {"##.#", 0.35f, " 0.4"},    // the half the user sees, not the binary fraction below it
        {"##.#", 123.45f, "%123.5"},
        {"##.#", 99.96f, "%100.0"},
        {"##.#", 0, " 0.0"},
        {"##.#", -0.25f, "-0.3"},
        {"#.#", -0.25f, "-.3"},     // no room for the 0 before the point
        {"### ", 7, "  7 "},
        {"###) ", 12, " 12) "},
        {"Remaining Time: ### seconds", 30, "Remaining Time:  30 seconds"},
        {"Test Score: ###%", 62.5f, "Test Score:  63%"},
        {"Time Elapsed: ###", 4321, "Time Elapsed: %4321"},
        {"Avg Time per Ques: ##.#", 7.0f / 20.0f, "Avg Time per Ques:  0.4"},
        {"###", 1e12f, "%1000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatUsing(c.mask, c.value), c.shown) << "\"" << c.mask << "\" with " << c.value;
}

TEST(Rounding, RecordFieldsRoundHalfToEvenAndHoldTheirRange) {
    const struct {
        double value;
        int stored;
    } cases[] = {
        {62.5, 62}, {87.5, 88}, {-2.5, -2}, {2.4999, 2}, {0.5, 0}, {1.5, 2},
        {40000, 32767}, {-40000, -32768}, {32767.5, 32767},
    };
    for (const auto& c : cases) EXPECT_EQ(toInt16(c.value), c.stored) << c.value;
}

}  // namespace
