#include "terminal/key_decoder.hpp"

#include <array>
#include <charconv>
#include <utility>

#include "text/code_page.hpp"

namespace tavoril {

namespace {

// Final letters of ESC [ x and ESC O x. K, @, V and U are how ANSI-BBS
// clients send End, Insert, PgUp and PgDn.
constexpr std::array<std::pair<char, char>, 14> LetterKeys = {{
    {'A', key::Up},     {'B', key::Down},     {'C', key::Right},  {'D', key::Left},
    {'H', key::Home},   {'F', key::End},      {'K', key::End},    {'@', key::Insert},
    {'V', key::PageUp}, {'U', key::PageDown}, {'P', key::F1},     {'Q', key::F1 + 1},
    {'R', key::F1 + 2}, {'S', key::F1 + 3},
}};

// The numbers of ESC [ n ~.
constexpr std::array<std::pair<int, char>, 22> TildeKeys = {{
    {1, key::Home},      {2, key::Insert},   {3, key::Delete},   {4, key::End},
    {5, key::PageUp},    {6, key::PageDown}, {7, key::Home},     {8, key::End},
    {11, key::F1},       {12, key::F1 + 1},  {13, key::F1 + 2},  {14, key::F1 + 3},
    {15, key::F1 + 4},   {17, key::F1 + 5},  {18, key::F1 + 6},  {19, key::F1 + 7},
    {20, key::F1 + 8},   {21, key::F1 + 9},  {23, key::F11},     {24, key::F12},
    {25, key::F11},      {26, key::F12},
}};

// Longer than any key sends: a runaway sequence is kept to this length and
// becomes one unknown key when it ends.
constexpr std::size_t LongestSequence = 16;

char letterKey(char letter) {
    for (auto [l, code] : LetterKeys)
        if (l == letter) return code;
    return key::Unknown;
}

char tildeKey(std::string_view parameters) {
    int n = 0;
    auto [end, error] = std::from_chars(parameters.data(), parameters.data() + parameters.size(), n);
    if (error != std::errc() || (end != parameters.data() + parameters.size() && *end != ';'))
        return key::Unknown;
    for (auto [number, code] : TildeKeys)
        if (number == n) return code;
    return key::Unknown;
}

// ESC [ row ; column R: two numbers, as a terminal reports where its
// cursor is. F3 alone (ESC [ R) has none.
std::optional<CursorReport> cursorReportOf(std::string_view parameters) {
    CursorReport report;
    const char* end = parameters.data() + parameters.size();
    auto [afterRow, rowError] = std::from_chars(parameters.data(), end, report.row);
    if (rowError != std::errc() || afterRow == end || *afterRow != ';') return std::nullopt;
    auto [afterColumn, columnError] = std::from_chars(afterRow + 1, end, report.column);
    if (columnError != std::errc() || afterColumn != end) return std::nullopt;
    return report;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
    expire(now);
    for (char byte : bytes) feedByte(static_cast<unsigned char>(byte), now);
}

void KeyDecoder::expire(Clock::time_point now) {
    if (auto until = deadline(); until && now >= *until) flushPending();
}

Key KeyDecoder::nextKey() {
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
    if (pending_.empty()) return std::nullopt;
    return pendingSince_ + (pending_[0] == key::Escape ? EscapeWait : CharacterWait);
}

void KeyDecoder::feedByte(unsigned char byte, Clock::time_point now) {
    const bool afterCarriageReturn = std::exchange(afterCarriageReturn_, false);
    if (!pending_.empty()) {
        if (continueSequence(byte, now)) return;
        flushPending();
    }
    switch (byte) {
        case 27:
            pending_.assign(1, key::Escape);
            pendingSince_ = now;
            return;
        case '\r':
            keys_.push_back(Key::character(key::Enter));
            afterCarriageReturn_ = true;
            return;
        case '\n':
            if (!afterCarriageReturn) keys_.push_back(Key::character(key::Enter));
            return;
        case 0:
            return;
        case 8:
        case 127:
            keys_.push_back(Key::character(key::Backspace));
            return;
        default:
            if (beginsCharacter(byte)) {
                pending_.assign(1, static_cast<char>(byte));
                pendingSince_ = now;
                return;
            }
            keys_.push_back(Key::character(static_cast<char>(byte)));
    }
}

bool KeyDecoder::continueSequence(unsigned char byte, Clock::time_point now) {
    if (pending_[0] != key::Escape) return continueCharacter(byte);
    if (!continueEscape(byte)) return false;
    pendingSince_ = now;
    return true;
}

bool KeyDecoder::continueEscape(unsigned char byte) {
    if (pending_.size() == 1) {
        if (byte != '[' && byte != 'O') return false;
        pending_ += static_cast<char>(byte);
        return true;
    }
    if (pending_ == "\x1b[" && byte == '[') {
        // The Linux console's F1..F5: ESC [ [ A..E.
        pending_ += '[';
        return true;
    }
    if (byte >= 0x20 && byte <= 0x3f) {
        // Parameter and intermediate bytes.
        if (pending_.size() < LongestSequence) pending_ += static_cast<char>(byte);
        return true;
    }
    if (byte >= 0x40 && byte <= 0x7e) {
        pending_ += static_cast<char>(byte);
        finishSequence();
        return true;
    }
    return false;
}

void KeyDecoder::finishSequence() {
    const char final = pending_.back();
    const std::string_view parameters = std::string_view(pending_).substr(2, pending_.size() - 3);
    const bool ss3 = pending_[1] == 'O';
    if (final == 'R' && !ss3) {
        if (auto report = cursorReportOf(parameters)) {
            cursorReport_ = report;
            pending_.clear();
            return;
        }
    }
    char code = key::Unknown;
    if (pending_.size() >= LongestSequence) {
        code = key::Unknown;
    } else if (pending_.size() == 4 && pending_[2] == '[') {
        if (final >= 'A' && final <= 'E') code = static_cast<char>(key::F1 + (final - 'A'));
    } else if (final == '~' && !ss3) {
        code = tildeKey(parameters);
    } else if (final != '~') {
        code = letterKey(final);
        // ESC O knows only the cursor keys and F1..F4.
        if (ss3 && (final == 'K' || final == '@' || final == 'V' || final == 'U')) code = key::Unknown;
    }
    pending_.clear();
    keys_.push_back(Key::extended(code));
}

bool KeyDecoder::beginsCharacter(unsigned char byte) const {
    if (encoding_ == KeyEncoding::Cp437) return false;
    if (encoding_ == KeyEncoding::Utf8) return utf8Length(byte) > 0;
    return byte >= 0x80 && storableUtf8(std::string(1, static_cast<char>(byte))) != StorableUtf8::None;
}

bool KeyDecoder::continueCharacter(unsigned char byte) {
    std::string sofar = pending_ + static_cast<char>(byte);
    bool whole = false;
    if (encoding_ == KeyEncoding::Utf8) {
        if (!utf8Continues(pending_, byte)) return false;
        whole = sofar.size() == utf8Length(static_cast<unsigned char>(sofar[0]));
    } else {
        const StorableUtf8 storable = storableUtf8(sofar);
        if (storable == StorableUtf8::None) return false;
        whole = storable == StorableUtf8::Whole;
    }
    pending_ = std::move(sofar);
    if (!whole) return true;
    for (char ch : codePageForm(decodeUtf8(pending_))) keys_.push_back(Key::character(ch));
    pending_.clear();
    return true;
}

void KeyDecoder::flushPending() {
    for (char byte : pending_) keys_.push_back(Key::character(byte));
    pending_.clear();
}

}  // namespace tavoril
