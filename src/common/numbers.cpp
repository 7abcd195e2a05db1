#include "common/numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tavoril {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The value's seven significant digits without trailing zeros, and the
// decimal exponent of the first one.
struct Digits {
    std::string digits;
    int exponent;
};

Digits sevenDigits(double magnitude) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", magnitude);  // d.dddddde+XX
    std::string digits(1, text[0]);
    digits.append(text + 2, 6);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, std::atoi(text + 9)};
}

// Whole values up to seven digits and fractions that fit in seven digits
// after the point are written plainly; everything else with an exponent,
// as BASIC prints single precision.
std::string magnitudeText(double magnitude) {
    const auto [digits, exponent] = sevenDigits(magnitude);
    const int count = static_cast<int>(digits.size());
    if (exponent >= 0 && exponent < 7) {
        const int wholeDigits = exponent + 1;
        if (count <= wholeDigits) return digits + std::string(static_cast<size_t>(wholeDigits - count), '0');
        return digits.substr(0, static_cast<size_t>(wholeDigits)) + "." + digits.substr(static_cast<size_t>(wholeDigits));
    }
    if (exponent < 0 && -exponent - 1 + count <= 7) {
        return "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + power;
}

// A number beyond single precision: too large saturates, too small is zero,
// so no infinity ever reaches a count or an index.
float saturated(const std::string& number) {
    double wide = 0.0;
    const bool fitsWide =
        std::from_chars(number.data(), number.data() + number.size(), wide).ec == std::errc();
    const bool tiny = fitsWide ? std::fabs(wide) < 1.0 : number.find("e-") != std::string::npos;
    const float magnitude = tiny ? 0.0f : std::numeric_limits<float>::max();
    return number[0] == '-' ? -magnitude : magnitude;
}

}  // namespace

std::string numberToText(float x) {
    if (std::isnan(x)) return " NaN";
    if (std::isinf(x)) return x < 0 ? "-INF" : " INF";
    if (x == 0.0f) return " 0";
    return (x < 0 ? "-" : " ") + magnitudeText(std::fabs(static_cast<double>(x)));
}

std::string formatNumber(float x) { return numberToText(x) + " "; }

namespace {

// Where the number that starts at `pos` ends: sign, digits, point and
// digits, an exponent that has digits; `pos` itself when no digit comes.
size_t numberEnd(std::string_view text, size_t pos) {
    const size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    bool anyDigit = false;
    while (pos < text.size() && isDigit(text[pos])) { ++pos; anyDigit = true; }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) { ++pos; anyDigit = true; }
    }
    if (!anyDigit) return start;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        size_t after = pos + 1;
        if (after < text.size() && (text[after] == '+' || text[after] == '-')) ++after;
        if (after < text.size() && isDigit(text[after])) {
            while (after < text.size() && isDigit(text[after])) ++after;
            pos = after;
        }
    }
    return pos;
}

}  // namespace

std::optional<float> parseWholeNumber(std::string_view text) {
    const size_t start = std::min(text.find_first_not_of(' '), text.size());
    const size_t end = numberEnd(text, start);
    if (end == start || text.find_first_not_of(' ', end) != std::string_view::npos) return std::nullopt;
    const float value = parseNumber(text);
    if (!isWholeNumber(value)) return std::nullopt;
    return value;
}

float parseNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;

    // The longest prefix that forms a number, rewritten for from_chars,
    // which takes neither a plus sign nor D as the exponent letter.
    std::string number;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-') number += '-';
        ++pos;
    }
    bool anyDigit = false;
    while (pos < text.size() && isDigit(text[pos])) { number += text[pos++]; anyDigit = true; }
    if (pos < text.size() && text[pos] == '.') {
        number += text[pos++];
        while (pos < text.size() && isDigit(text[pos])) { number += text[pos++]; anyDigit = true; }
    }
    if (!anyDigit) return 0.0f;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        size_t after = pos + 1;
        std::string power = "e";
        if (after < text.size() && (text[after] == '+' || text[after] == '-')) power += text[after++];
        if (after < text.size() && isDigit(text[after])) {
            while (after < text.size() && isDigit(text[after])) power += text[after++];
            number += power;
        }
    }

    float value = 0.0f;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
        std::errc::result_out_of_range) {
        value = saturated(number);
    }
    return value + 0.0f;  // no negative zero
}

long roundToIndex(float x) {
    constexpr double limit = 1e15;
    const double value = x;
    if (!(std::fabs(value) < limit)) return value > 0 ? std::numeric_limits<long>::max() : std::numeric_limits<long>::min();
    double nearest = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5) nearest = 2.0 * std::round(value / 2.0);
    return static_cast<long>(nearest);
}

bool isWholeNumber(float x) { return std::isfinite(x) && x == std::trunc(x); }

}  // namespace tavoril
