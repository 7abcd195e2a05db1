// The keyword rules of NEWUSER.DAT on lines in memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/newuser_analysis.hpp"
#include "run/failure.hpp"

namespace tavoril {
namespace {

// Turns the outcome into a number, with 0 for no failure, so that the limits can be compared in
// one line each. Another kind of exception is not caught and fails the test.
int failureOf(const std::vector<std::string>& lines) {
    try {
        analyseNewUsers(lines);
    } catch (const ProgramFailure& failure) {
        return failure.code();
    }
    return 0;
}

std::vector<std::string> profiles(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        lines.push_back("ALIAS");
        lines.push_back(std::string(1, 'p').append(std::to_string(i)));
        lines.push_back("END");
    }
    return lines;
}

TEST(NewUserAnalysis, ExaminesEveryLineAndTheEmptyOneAfterThem) {
    int examined = 0;
    analyseNewUsers({"a", "b", "c"}, [&] { ++examined; });
    // Three lines and the empty one after them make four calls; with no lines at all there is
    // still one.
    EXPECT_EQ(examined, 4);
    examined = 0;
    analyseNewUsers({}, [&] { ++examined; });
    EXPECT_EQ(examined, 1);
}

TEST(NewUserAnalysis, LaterValuesWinAndTheLastLineGivesAnEmptyValue) {
    // Keywords match in either case. URL stands last, so its value is that empty line, and with no
    // END after it no second entry comes out.
    const auto entries = analyseNewUsers(
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): "\x87" "a va" is one value, split to end the escape
        {"EDUCATION", "first", "Education", "second", "ALIAS", "\x87" "a va", "END", "URL"});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].education, "second");
    // Byte 87 is the small c with cedilla and 80 its capital. The education above keeps its small
    // letters, so only some values are raised.
    EXPECT_EQ(entries[0].alias, "\x80" "A VA") << "capitals in code page 437 too";
    const auto open = analyseNewUsers({"ALIAS", "x", "END", "ALIAS", "y", "END", "EMAIL"});
    EXPECT_EQ(open.size(), 2u) << "a keyword on the last line opens no profile that counts";
}

TEST(NewUserAnalysis, DescriptionKeywordsNameTheirLine) {
    // DESC1 to DESC10 go to indexes 0 to 9. DESC11, DESC0 and "DESC 2" are not keywords, so
    // neither they nor the lines after them are stored.
    const auto entries = analyseNewUsers({"DESC10", "ten", "desc1", "one", "DESC11", "x", "DESC0",
                                          "y", "DESC 2", "z", "end"});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].description[0], "one");
    EXPECT_EQ(entries[0].description[9], "ten");
    for (int i = 1; i < 9; ++i) EXPECT_EQ(entries[0].description[i], "");
}

// Ten profiles and then one more line.
std::vector<std::string> tenProfilesAnd(const std::string& line) {
    auto lines = profiles(10);
    lines.push_back(line);
    return lines;
}

TEST(NewUserAnalysis, Limits) {
    EXPECT_EQ(failureOf(profiles(10)), 0);
    // Ten profiles fill the table. A further END or keyword would touch an eleventh and fails,
    // while text that is no keyword does no harm.
    EXPECT_EQ(failureOf(tenProfilesAnd("END")), ErrSubscriptOutOfRange);
    EXPECT_EQ(failureOf(tenProfilesAnd("gender")), ErrSubscriptOutOfRange);
    EXPECT_EQ(failureOf(tenProfilesAnd("some text after the last profile")), 0);
    // With the empty line examined after them, 4999 lines make 5000, the most that is accepted.
    EXPECT_EQ(failureOf(std::vector<std::string>(4999, "x")), 0);
    EXPECT_EQ(failureOf(std::vector<std::string>(5000, "x")), ErrSubscriptOutOfRange);
}

}  // namespace
}  // namespace tavoril
