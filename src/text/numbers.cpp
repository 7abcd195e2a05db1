#include "text/numbers.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tavoril {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A finite value as its whole part and the bits of its fraction, read from
// the value's own bits: the roundings are integer arithmetic, exact, and
// need no maths library.
struct Parts {
    bool finite = false;
    bool negative = false;
    std::uint64_t whole = 0;     // exact up to 2^50, IndexCeiling beyond
    std::uint64_t rest = 0;      // the fraction's bits
    std::uint64_t half = 0;      // what they hold at exactly .5 (0: no fraction)
};

constexpr int FloatFractionBits = 23;
constexpr int FloatExponentBias = 127;
// From here on a value used as an index or a count stands for "too large".
constexpr std::uint64_t IndexCeiling = 1'000'000'000'000'000;

Parts partsOf(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int stored = static_cast<int>((bits >> FloatFractionBits) & 0xFF);
    Parts p;
    p.negative = (bits >> 31) != 0;
    p.finite = stored != 0xFF;
    if (!p.finite) return p;
    std::uint64_t mantissa = bits & ((std::uint32_t{1} << FloatFractionBits) - 1);
    if (stored != 0) mantissa |= std::uint64_t{1} << FloatFractionBits;
    // value = mantissa * 2^power
    const int power = (stored == 0 ? 1 : stored) - FloatExponentBias - FloatFractionBits;
    if (power >= 0) {
        p.whole = power > 26 ? IndexCeiling : std::min(mantissa << power, IndexCeiling);
    } else if (-power <= 40) {
        const int shift = -power;
        p.whole = mantissa >> shift;
        p.rest = mantissa & ((std::uint64_t{1} << shift) - 1);
        p.half = std::uint64_t{1} << (shift - 1);
    } else {
        // Below 2^-16: no whole part, and a fraction far below a half.
        p.rest = mantissa;
        p.half = std::uint64_t{1} << 40;
    }
    return p;
}

bool isNaN(float x) { return x != x; }
bool isInfinite(float x) { return x > std::numeric_limits<float>::max() || x < -std::numeric_limits<float>::max(); }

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
    // Built by appending: GCC 12 takes a literal put before a string for
    // an overlapping copy (-Wrestrict) where it inlines the insert.
    std::string text;
    if (exponent < 0 && -exponent - 1 + count <= 7) {
        text.append(1, '.').append(static_cast<size_t>(-exponent - 1), '0').append(digits);
        return text;
    }
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text.append(digits, 0, 1);
    if (count > 1) text.append(1, '.').append(digits, 1);
    return text.append(power);
}

// A plain whole number of up to seven digits, as every count and index in
// the files is, is exact in single precision. Read with integer arithmetic
// it needs none of the C library's decimal conversion, whose code would
// otherwise be a good part of the memory a visit maps.
std::optional<float> plainWhole(const std::string& number) {
    const std::size_t first = number[0] == '-' ? 1 : 0;
    const std::size_t digits = number.size() - first;
    if (digits < 1 || digits > 7 || number.find_first_not_of("0123456789", first) != std::string::npos)
        return std::nullopt;
    long whole = 0;
    for (std::size_t i = first; i < number.size(); ++i) whole = whole * 10 + (number[i] - '0');
    return static_cast<float>(first == 1 ? -whole : whole);
}

// The number as a float, nearest; one beyond single precision saturates
// and one too small for it is zero, so no infinity ever reaches a count or
// an index. strtof reads the C locale's decimal point, the only locale the
// programs run in.
float readFloat(const std::string& number) {
    if (const std::optional<float> whole = plainWhole(number)) return *whole;
    errno = 0;
    const float value = std::strtof(number.c_str(), nullptr);
    if (errno == ERANGE && isInfinite(value))
        return value < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    return value;
}

}  // namespace

std::string numberToText(float x) {
    if (isNaN(x)) return " NaN";
    if (isInfinite(x)) return x < 0 ? "-INF" : " INF";
    if (x == 0.0f) return " 0";
    const double wide = x;
    std::string text(1, x < 0 ? '-' : ' ');
    return text.append(magnitudeText(x < 0 ? -wide : wide));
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

    // The longest prefix that forms a number, rewritten for strtof, which
    // takes neither D as the exponent letter nor a number cut short.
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

    return readFloat(number) + 0.0f;  // no negative zero
}

long roundToIndex(float x) {
    const Parts p = partsOf(x);
    if (!p.finite) return isNaN(x) || p.negative ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    std::uint64_t nearest = p.whole;
    if (p.rest > p.half || (p.rest == p.half && p.half != 0 && (nearest & 1) != 0)) ++nearest;
    if (nearest >= IndexCeiling) return p.negative ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    const long magnitude = static_cast<long>(nearest);
    return p.negative ? -magnitude : magnitude;
}

bool isWholeNumber(float x) {
    const Parts p = partsOf(x);
    return p.finite && p.rest == 0;
}

}  // namespace tavoril
