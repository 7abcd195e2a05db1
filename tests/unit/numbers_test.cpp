/*
 * Checks how single-precision numbers are printed, read from text and rounded to an index. Each
 * test runs a table of inputs that sit on the edges of the rules.
 */
#include "common/numbers.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace tavoril {
namespace {

// A blank stands where the minus would be. Up to seven digits are printed plainly; 12345678 needs
// eight, so it is rounded to 1.234568E+07.
TEST(NumberFormat, SignPositionDigitsAndTrailingBlank) {
    const struct {
        float value;
        const char* printed;
    } cases[] = {
        {3, " 3 "},         {1971, " 1971 "},    {-2, "-2 "},
        {0, " 0 "},         {-0.0f, " 0 "},      {100, " 100 "},
        {9999999, " 9999999 "}, {-1234567, "-1234567 "},
        {1e7f, " 1E+07 "},  {12345678, " 1.234568E+07 "},
        {0.5f, " .5 "},     {-1.5f, "-1.5 "},    {1.0f / 3, " .3333333 "},
        {123.25f, " 123.25 "}, {1.5e-9f, " 1.5E-09 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.printed) << c.value;
        // numberToText gives the same text without the blank at the end.
        EXPECT_EQ(numberToText(c.value) + " ", c.printed) << c.value;
    }
}

// Leading blanks are skipped but a tab is not, so "\t5" is 0. An exponent without digits is left
// off, so "1e+x" is 1, and D works like E.
TEST(NumberReading, LongestPrefixThatFormsANumber) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {" 5 ", 5},     {"1971abc", 1971}, {"abc", 0},   {"", 0},      {"-5", -5},
        {"2.5", 2.5f},  {"1e3", 1000},     {" +7", 7},   {"1D2", 100}, {"2E-1", 0.2f},
        {".5", 0.5f},   {"5.", 5},         {"1e", 1},    {"1e+x", 1},  {"-", 0},
        {"- 5", 0},     {"1.2.3", 1.2f},   {"12,5", 12}, {"\t5", 0},   {"  12  x", 12},
    };
    // Compared with a small tolerance, as values such as 0.2 have no exact float.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberReading, OutOfRangeSaturatesInsteadOfInfinity) {
    EXPECT_EQ(parseNumber("1e99"), FLT_MAX);
    EXPECT_EQ(parseNumber("-1e99"), -FLT_MAX);
    // Too small a number becomes zero, not the smallest float.
    EXPECT_EQ(parseNumber("1e-99"), 0.0f);
    EXPECT_EQ(parseNumber(std::string(50, '9')), FLT_MAX);
}

// A half goes to the even neighbour: 1.5 and 2.5 both give 2.
TEST(NumberRounding, NearestWithTiesToEven) {
    const struct {
        float value;
        long index;
    } cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2},
        {2.4f, 2}, {2.6f, 3}, {100, 100}, {-0.4f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(roundToIndex(c.value), c.index) << c.value;
    // The largest float must come out above 100 and not wrap round to an index that looks valid.
    EXPECT_GT(roundToIndex(FLT_MAX), 100);
}

TEST(NumberRounding, WholeNumbers) {
    EXPECT_TRUE(isWholeNumber(12));
    EXPECT_TRUE(isWholeNumber(-3));
    EXPECT_FALSE(isWholeNumber(12.5f));
    EXPECT_FALSE(isWholeNumber(parseNumber("0.1")));
}

}  // namespace
}  // namespace tavoril
