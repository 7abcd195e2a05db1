#include "text/numbers.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <climits>
#include <limits>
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
    EXPECT_EQ(parseNumber("1e-99"), 0.0f);
    EXPECT_EQ(parseNumber(std::string(50, '9')), FLT_MAX);
    // Beyond even double precision, each way: the size decides, not the sign of the exponent.
    EXPECT_EQ(parseNumber("1" + std::string(400, '0') + "e-5"), FLT_MAX);
    EXPECT_EQ(parseNumber("." + std::string(400, '0') + "1e+5"), 0.0f);
    // The edges of single precision, rounded to nearest.
    EXPECT_EQ(parseNumber("3.40282356e38"), FLT_MAX);
    EXPECT_EQ(parseNumber("3.40282357e38"), FLT_MAX);
    EXPECT_EQ(parseNumber("1e-45"), FLT_TRUE_MIN);
    EXPECT_EQ(parseNumber("7e-46"), 0.0f);
    EXPECT_EQ(parseNumber("-1e-99"), 0.0f);
    EXPECT_FALSE(std::signbit(parseNumber("-1e-99")));
}

// Whole numbers of seven digits and fewer are read by a way of their own;
// on either side of that the value is the same nearest float.
TEST(NumberReading, WholeNumbersOnEitherSideOfSevenDigits) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0", 0},   {"-0", 0},  {"0000100", 100}, {"00000100", 100}, {"9999999", 9999999}, {"-9999999", -9999999},
        {"10000000", 1e7f}, {"16777217", 16777216}, {"16777219", 16777220.0F}, {"-16777217", -16777216},
        {"100.", 100}, {"100.0", 100}, {"1e2", 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
        if (c.value == 0) {
            EXPECT_FALSE(std::signbit(parseNumber(c.text))) << '"' << c.text << "\" gave -0";
        }
    }
}

TEST(NumberRounding, NearestWithTiesToEvenAtEveryHalf) {
    constexpr long Most = LONG_MAX, Least = LONG_MIN;
    const struct {
        float value;
        long index;
    } cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
        {2.4f, 2}, {2.6f, 3}, {100, 100}, {-0.4f, 0}, {100.5f, 100}, {101.5f, 102},
        {0.49999997f, 0}, {0.50000006f, 1}, {-0.50000006f, -1}, {FLT_TRUE_MIN, 0}, {-0.0f, 0},
        // The last halves single precision holds, and the first whole numbers past them.
        {4194304.5f, 4194304}, {8388606.5f, 8388606}, {8388607.5f, 8388608}, {16777216, 16777216},
        // Up to 10^15 a count is itself; from there on it stands for "too large".
        {999999986991104.0f, 999999986991104}, {1000000054099968.0f, Most}, {-1000000054099968.0f, Least},
        {FLT_MAX, Most}, {-FLT_MAX, Least},
        {std::numeric_limits<float>::infinity(), Most}, {-std::numeric_limits<float>::infinity(), Least},
        {std::numeric_limits<float>::quiet_NaN(), Least},
    };
    for (const auto& c : cases) EXPECT_EQ(roundToIndex(c.value), c.index) << c.value;
}

TEST(NumberRounding, WholeNumbers) {
    const struct {
        float value;
        bool whole;
    } cases[] = {
        {12, true}, {-3, true}, {0, true}, {-0.0f, true}, {12.5f, false}, {parseNumber("0.1"), false},
        {8388607.5f, false}, {8388608, true}, {FLT_MAX, true}, {FLT_TRUE_MIN, false}, {-FLT_TRUE_MIN, false},
        {std::numeric_limits<float>::infinity(), false}, {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWholeNumber(c.value), c.whole) << c.value;
}

}  // namespace
}  // namespace tavoril
