#pragma once
// Bytes from the caller's terminal turned into keys. A key is a character,
// or an extended key: the PC scan code of a cursor or function key.
// Enter is "\r" whether it came as CR, CR LF, CR NUL or a lone LF;
// Backspace is "\b" whether it came as 8 or 127.
// A lone ESC becomes Escape once EscapeWait has passed without the rest of
// a sequence; keys typed ahead are kept in order. A NUL on its own is
// telnet padding and no key.
//
// Boards differ in what they do with the keys of a caller on a UTF-8
// terminal: some convert them to code page 437, others pass them on as
// they are, so one node may have code page 437 callers and UTF-8 ones.
// Unless the SYSOP has said the keys are UTF-8, the bytes themselves
// decide, however the line splits them into reads: two or three bytes are
// one character only when they are the whole UTF-8 form of a character
// the code page keeps (C3 A9 is é, 130; E2 80 99 is ’, kept as '). Every
// other byte is the code page 437 character it is, a UTF-8 form of a
// character the code page lacks too: a code page 437 caller's ≡░░░ (F0 B0
// B0 B0) or ∞││ (EC B3 B3) is what he typed, never one foreign character.
// The first bytes of such a form are held back until the rest comes, for
// at most CharacterWait; then they are keys as they are. With the SYSOP's
// UTF-8 mode every well-formed UTF-8 sequence is a character, and one the
// code page lacks (€, an emoji) is no key at all.
// A character from UTF-8 is its code page form: its byte, or its closest
// form (’ as ', … as ...); never the bytes of its sequence, nor a control
// byte (a typed ☺ or ♪ must not become Ctrl-A or Enter). ESC before a
// lead byte (an Alt key) is Escape, then the character.

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavoril {

namespace key {
constexpr char Enter = '\r';
constexpr char Backspace = '\b';
constexpr char Escape = 27;
// Scan codes that follow character 0 in an extended key.
constexpr char Up = 72, Down = 80, Left = 75, Right = 77;
constexpr char Home = 71, End = 79, PageUp = 73, PageDown = 81;
constexpr char Insert = 82, Delete = 83;
constexpr char F1 = 59;  // F1..F10 are 59..68
constexpr char F11 = static_cast<char>(133), F12 = static_cast<char>(134);
// A complete sequence we do not know: an extended key that matches nothing,
// so no byte of it reaches a prompt.
constexpr char Unknown = 0;
}  // namespace key

// One key the caller pressed, or none where a wait brought no key. Every
// menu asks its keys the same questions: a character, a letter in either
// case, a digit, the end of the menu.
class Key {
public:
    constexpr Key() = default;
    static constexpr Key character(char ch) { return Key(Kind::Character, ch); }
    static constexpr Key extended(char code) { return Key(Kind::Extended, code); }

    // Whether a key came.
    constexpr explicit operator bool() const { return kind_ != Kind::None; }
    // The character key `ch`.
    constexpr bool is(char ch) const { return kind_ == Kind::Character && value_ == ch; }
    // The letter in either case: isLetter('X') for X and x.
    constexpr bool isLetter(char upper) const { return is(upper) || is(static_cast<char>(upper - 'A' + 'a')); }
    // X, x or Escape, which end every menu.
    constexpr bool endsMenu() const { return isLetter('X') || is(key::Escape); }
    // The digit's value, for the keys 0 to 9.
    constexpr std::optional<int> digit() const {
        if (kind_ != Kind::Character || value_ < '0' || value_ > '9') return std::nullopt;
        return value_ - '0';
    }
    // The character a typed line takes: none for an extended key or a
    // control byte (below 32, and 127).
    constexpr std::optional<char> typed() const {
        const auto byte = static_cast<unsigned char>(value_);
        if (kind_ != Kind::Character || byte < 32 || byte == 127) return std::nullopt;
        return value_;
    }
    constexpr bool operator==(const Key&) const = default;

private:
    enum class Kind { None, Character, Extended };
    constexpr Key(Kind kind, char value) : kind_(kind), value_(value) {}

    Kind kind_ = Kind::None;
    char value_ = 0;  // the character, or an extended key's scan code
};

// How the keys are taken: judged by the bytes, or UTF-8 always (the
// SYSOP's UTF-8 mode, or the board's word), or code page 437 always (the
// board's word).
enum class KeyEncoding { Judged, Utf8, Cp437 };

// A terminal's answer to a request for the cursor position, ESC [ row ;
// column R: never a key.
struct CursorReport {
    int row = 0, column = 0;
};

class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;
    explicit KeyDecoder(KeyEncoding encoding = KeyEncoding::Judged) : encoding_(encoding) {}

    // How long a lone ESC waits for the rest of a cursor-key sequence. A
    // split packet can separate ESC from the rest of an arrow key, and the
    // rest comes one round trip later; 200 ms covers the links callers use
    // while Escape itself still feels immediate. The wait starts again
    // with each byte of the sequence.
    static constexpr std::chrono::milliseconds EscapeWait{200};
    // How long the first byte of a UTF-8 character is held back for the
    // rest, counted from that byte: what is held back is not yet echoed,
    // and a key's echo must not lag behind the caller's typing. A split
    // character's bytes come well within it (a relay that passes a byte at
    // a time, a packet boundary); two keys typed by hand hardly ever do.
    static constexpr std::chrono::milliseconds CharacterWait{50};

    // The bytes of one read.
    void feed(std::string_view bytes, Clock::time_point now);
    // Gives up on a pending sequence whose wait has run out.
    void expire(Clock::time_point now);

    bool hasKey() const { return !keys_.empty(); }
    Key nextKey();
    // When a pending sequence must be settled, if one is pending.
    std::optional<Clock::time_point> deadline() const;
    // The last cursor position report that came, once.
    std::optional<CursorReport> takeCursorReport() { return std::exchange(cursorReport_, std::nullopt); }

private:
    void feedByte(unsigned char byte, Clock::time_point now);
    // True when the byte was taken into the pending sequence.
    bool continueSequence(unsigned char byte, Clock::time_point now);
    bool continueEscape(unsigned char byte);
    void finishSequence();
    // Whether a byte above 127 may begin a character, and then whether the
    // next byte goes on with it (and the character it completes is queued).
    bool beginsCharacter(unsigned char byte) const;
    bool continueCharacter(unsigned char byte);
    // What was held back goes out as it was typed, a key a byte (ESC is
    // Escape).
    void flushPending();

    KeyEncoding encoding_;
    std::deque<Key> keys_;
    std::string pending_;  // ESC or the start of a UTF-8 character, and what followed so far
    Clock::time_point pendingSince_{};  // the last byte of an ESC sequence, the first of a character
    bool afterCarriageReturn_ = false;
    std::optional<CursorReport> cursorReport_;
};

}  // namespace tavoril
