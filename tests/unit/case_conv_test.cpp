#include "text/case_conv.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavoril {
namespace {

std::string bytes(std::initializer_list<int> codes) {
    std::string out;
    for (int code : codes) out += static_cast<char>(code);
    return out;
}

TEST(CaseConversion, LettersBothWays) {
    EXPECT_EQ(toLower437("/IMPORT Rover 42"), "/import rover 42");
    EXPECT_EQ(toUpper437("/import Rover 42"), "/IMPORT ROVER 42");
}

TEST(CaseConversion, TheSevenAccentedPairsBothWays) {
    // The two lists match by position: 128 pairs with 135, 142 with 132, and so on.
    const std::string upper = bytes({128, 142, 143, 144, 153, 154, 165});
    const std::string lower = bytes({135, 132, 134, 130, 148, 129, 164});
    EXPECT_EQ(toLower437(upper), lower);
    EXPECT_EQ(toUpper437(lower), upper);
    EXPECT_EQ(toLower437(lower), lower);
    EXPECT_EQ(toUpper437(upper), upper);
}

TEST(CaseConversion, EveryOtherByteUnchanged) {
    const std::string pairs = bytes({128, 142, 143, 144, 153, 154, 165, 135, 132, 134, 130, 148, 129, 164});
    for (int code = 0; code < 256; ++code) {
        const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        // Skips 52 letters and 14 paired bytes, which leaves 190 codes to check.
        if (letter || pairs.find(static_cast<char>(code)) != std::string::npos) continue;
        // The count constructor makes code 0 a string of one NUL byte, not an empty one.
        const std::string one(1, static_cast<char>(code));
        EXPECT_EQ(toLower437(one), one) << code;
        EXPECT_EQ(toUpper437(one), one) << code;
    }
}

}  // namespace
}  // namespace tavoril
