#include "text/case_conv.hpp"

#include <array>
#include <utility>

namespace tavoril {

namespace {

// The accented letters of code page 437 that have both cases: (upper, lower).
constexpr std::array<std::pair<unsigned char, unsigned char>, 7> AccentedPairs{{
    {128, 135}, {142, 132}, {143, 134}, {144, 130}, {153, 148}, {154, 129}, {165, 164},
}};

char lowerOf(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte + ('a' - 'A'));
    for (const auto& [upper, lower] : AccentedPairs) {
        if (byte == upper) return static_cast<char>(lower);
    }
    return ch;
}

char upperOf(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - ('a' - 'A'));
    for (const auto& [upper, lower] : AccentedPairs) {
        if (byte == lower) return static_cast<char>(upper);
    }
    return ch;
}

std::string mapped(std::string_view text, char (*convert)(char)) {
    std::string out(text);
    for (char& ch : out) ch = convert(ch);
    return out;
}

}  // namespace

std::string toLower437(std::string_view text) { return mapped(text, lowerOf); }
std::string toUpper437(std::string_view text) { return mapped(text, upperOf); }

}  // namespace tavoril
