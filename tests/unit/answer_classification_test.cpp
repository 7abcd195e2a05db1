/*
 * Feeds typed answers to classifyAnswer from a table and compares each result.
 */
#include <gtest/gtest.h>

#include "editors/editor_elements.hpp"

namespace tavoril {
namespace {

// A leading blank is not skipped, so " y" is Other, as is an empty answer; "Ynot" is Yes by its Y.
TEST(ClassifyAnswer, OnlyTheFirstCharacterCounts) {
    const struct {
        const char* typed;
        Answer expected;
    } cases[] = {
        {"Y", Answer::Yes},   {"y", Answer::Yes},     {"yes", Answer::Yes}, {"Ynot", Answer::Yes},
        {"N", Answer::No},    {"n", Answer::No},      {"nope", Answer::No}, {"", Answer::Other},
        {" y", Answer::Other}, {"x", Answer::Other},  {"1", Answer::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(classifyAnswer(c.typed), c.expected) << '"' << c.typed << '"';
}

}  // namespace
}  // namespace tavoril
