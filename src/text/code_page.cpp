#include "text/code_page.hpp"

#include <array>
#include <vector>

namespace tavoril {

namespace {

// Bytes 0..31: blank for 0, then the glyphs a PC shows for the controls.
constexpr std::array<char16_t, 32> LowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char16_t Delete = 0x2302;

// Bytes 128..255.
constexpr std::array<char16_t, 128> UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Typographic marks a UTF-8 terminal sends where a PC keyboard types plain
// ones: word processors and phones put them in by themselves.
struct ClosestForm {
    char32_t ch;
    std::string_view form;
};
constexpr std::array<ClosestForm, 7> ClosestForms = {{
    {0x2018, "'"}, {0x2019, "'"}, {0x201C, "\""}, {0x201D, "\""},
    {0x2013, "-"}, {0x2014, "-"}, {0x2026, "..."},
}};

// The UTF-8 forms of the characters codePageForm keeps.
std::vector<std::string> storableForms() {
    std::vector<std::string> forms;
    for (char16_t ch : UpperHalf) appendUtf8(forms.emplace_back(), ch);
    for (const ClosestForm& closest : ClosestForms) appendUtf8(forms.emplace_back(), closest.ch);
    return forms;
}

}  // namespace

char32_t unicodeOf(unsigned char b) {
    if (b < 32) return LowGlyphs[b];
    if (b == 127) return Delete;
    if (b < 128) return b;
    return UpperHalf[b - 128];
}

std::optional<unsigned char> upperHalfByte(char32_t ch) {
    if (ch < 0x80) return std::nullopt;
    for (std::size_t i = 0; i < UpperHalf.size(); ++i)
        if (UpperHalf[i] == ch) return static_cast<unsigned char>(128 + i);
    return std::nullopt;
}

std::string codePageForm(char32_t ch) {
    if (auto b = upperHalfByte(ch)) return std::string(1, static_cast<char>(*b));
    for (const ClosestForm& closest : ClosestForms)
        if (closest.ch == ch) return std::string(closest.form);
    return {};
}

void appendUtf8(std::string& out, char32_t ch) {
    auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
    if (ch < 0x80) {
        byte(ch);
    } else if (ch < 0x800) {
        byte(0xC0 | ch >> 6);
        byte(0x80 | (ch & 0x3F));
    } else {
        byte(0xE0 | ch >> 12);
        byte(0x80 | (ch >> 6 & 0x3F));
        byte(0x80 | (ch & 0x3F));
    }
}

std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool utf8Continues(std::string_view sofar, unsigned char byte) {
    unsigned char low = 0x80, high = 0xBF;
    if (sofar.size() == 1) {
        switch (static_cast<unsigned char>(sofar[0])) {
            case 0xE0: low = 0xA0; break;
            case 0xED: high = 0x9F; break;
            case 0xF0: low = 0x90; break;
            case 0xF4: high = 0x8F; break;
            default: break;
        }
    }
    return byte >= low && byte <= high;
}

std::size_t utf8SequenceAt(std::string_view bytes) {
    const std::size_t length = bytes.empty() ? 0 : utf8Length(static_cast<unsigned char>(bytes[0]));
    if (length == 0 || bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!utf8Continues(bytes.substr(0, i), static_cast<unsigned char>(bytes[i]))) return 0;
    return length;
}

char32_t decodeUtf8(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    char32_t ch = lead & (0x7F >> sequence.size());
    for (char byte : sequence.substr(1)) ch = ch << 6 | (static_cast<unsigned char>(byte) & 0x3F);
    return ch;
}

StorableUtf8 storableUtf8(std::string_view bytes) {
    static const std::vector<std::string> forms = storableForms();
    StorableUtf8 found = StorableUtf8::None;
    for (const std::string& form : forms) {
        if (bytes.empty() || !form.starts_with(bytes)) continue;
        if (form.size() == bytes.size()) return StorableUtf8::Whole;
        found = StorableUtf8::Begun;
    }
    return found;
}

std::string codePageText(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t length = utf8SequenceAt(text);
        if (length == 0) {
            out += text[0];
            text.remove_prefix(1);
            continue;
        }
        const std::string form = codePageForm(decodeUtf8(text.substr(0, length)));
        out += form.empty() ? text.substr(0, length) : std::string_view(form);
        text.remove_prefix(length);
    }
    return out;
}

bool showsAsBlank(unsigned char b) { return b <= ' ' || b == 127 || b == 255; }

std::string_view withoutBlankEnds(std::string_view text) {
    while (!text.empty() && showsAsBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && showsAsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace tavoril
