#include "text/code_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavoril {
namespace {

// Text from a UTF-8 file or system as code page 437: what is UTF-8 of a
// character counts as that character's form; nothing else changes, and no
// byte is lost where a character has no form.
TEST(CodePageText, Utf8CharactersAsTheirFormsEverythingElseAsItIs) {
    struct Case {
        std::string text, asCodePage;
    };
    const std::vector<Case> cases = {
        {"Caf\xc3\xa9", "Caf\x82"},                    // é
        {"Caf\x82", "Caf\x82"},                        // already code page 437
        {"\xe2\x94\x80\xc3\x89", "\xc4\x90"},          // ─ É
        {"it\xe2\x80\x99s \xe2\x80\x9cok\xe2\x80\x9d\xe2\x80\xa6", "it's \"ok\"..."},
        {"\xd0\x96\xf0\x9f\x98\x80", "\xd0\x96\xf0\x9f\x98\x80"},  // Ж and an emoji: no form, kept
        {"\xc3", "\xc3"},                              // cut short
        {"\xc3" "A\xa9", "\xc3" "A\xa9"},              // broken by a letter
        {"\xc0\xaf\xed\xa0\x80", "\xc0\xaf\xed\xa0\x80"},  // overlong, surrogate
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(codePageText(c.text), c.asCodePage) << c.text;
}

TEST(CodePageForm, TheByteTheClosestFormOrNothing) {
    EXPECT_EQ(codePageForm(U'\u00e9'), "\x82");
    EXPECT_EQ(codePageForm(U'\u2014'), "-");
    EXPECT_EQ(codePageForm(U'\u2018'), "'");
    EXPECT_EQ(codePageForm(U'\u20ac'), "");
    // The glyphs of the control bytes are no byte a text may hold.
    EXPECT_EQ(codePageForm(U'\u263a'), "");
}

}  // namespace
}  // namespace tavoril
