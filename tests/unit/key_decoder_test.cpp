#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "key_spelling.hpp"
#include "text/code_page.hpp"

namespace tavoril {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Keys = std::vector<std::string>;

constexpr auto Judged = KeyEncoding::Judged;
constexpr auto Utf8 = KeyEncoding::Utf8;

const KeyDecoder::Clock::time_point Start{};
// Past every wait: what is still held back has settled.
constexpr auto Settled = 1s;

Keys takeKeys(KeyDecoder& decoder) {
    Keys keys;
    while (decoder.hasKey()) keys.push_back(spelled(decoder.nextKey()));
    return keys;
}

std::string ext(char code) { return spelled(Key::extended(code)); }
const std::string Enter = "\r", Backspace = "\b", Escape = "\x1b";

// Each byte its own key: what a code page 437 terminal typed.
Keys asTyped(std::string_view bytes) {
    Keys keys;
    for (char byte : bytes) keys.emplace_back(1, byte);
    return keys;
}

Keys join(std::initializer_list<Keys> parts) {
    Keys keys;
    for (const Keys& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// What arrives on the line, however the reads split it: the keys must be
// the same for every split, each read coming a millisecond after the one
// before (well within every wait).
struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
    KeyEncoding encoding = Judged;
};

Keys decodeSplit(const Case& c, std::uint32_t cuts) {
    KeyDecoder decoder(c.encoding);
    std::string read;
    auto at = Start;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
        read += c.bytes[i];
        if (i + 1 == c.bytes.size() || (cuts >> i & 1) != 0) {
            decoder.feed(read, at);
            read.clear();
            at += 1ms;
        }
    }
    decoder.expire(Start + Settled);
    return takeKeys(decoder);
}

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, GivesTheKeysHoweverTheReadsSplitThem) {
    const Case& c = GetParam();
    ASSERT_LE(c.bytes.size(), 16u) << "every split of a longer case is too many";
    const std::uint32_t splits = c.bytes.empty() ? 1 : 1u << (c.bytes.size() - 1);
    for (std::uint32_t cuts = 0; cuts < splits; ++cuts) {
        ASSERT_EQ(decodeSplit(c, cuts), c.keys) << "reads cut after the bytes of mask " << cuts;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTable,
    testing::Values(
        Case{"PlainBytes", "aZ7 \x84\xff", {"a", "Z", "7", " ", "\x84", "\xff"}},
        Case{"TabAndCtrlLettersStayKeys", "\t\x01", {"\t", "\x01"}},
        Case{"EnterForms", "1\r2\r\n3\r\0" "4\n5"s, {"1", Enter, "2", Enter, "3", Enter, "4", Enter, "5"}},
        Case{"TwoCarriageReturnsAreTwoEnters", "\r\r\n", {Enter, Enter}},
        Case{"LineFeedAfterALineFeedIsAnotherEnter", "\r\n\n", {Enter, Enter}},
        Case{"LoneNulIsNoKey", "a\0b"s, {"a", "b"}},
        Case{"BothBackspaces", "\x08\x7f", {Backspace, Backspace}},
        Case{"CsiArrows", "\x1b[A\x1b[B\x1b[C\x1b[D",
             {ext(key::Up), ext(key::Down), ext(key::Right), ext(key::Left)}},
        Case{"Ss3Arrows", "\x1bOA\x1bOB\x1bOC\x1bOD",
             {ext(key::Up), ext(key::Down), ext(key::Right), ext(key::Left)}},
        Case{"HomeAndEndAllForms", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[K",
             {ext(key::Home), ext(key::End), ext(key::Home), ext(key::End), ext(key::End)}},
        Case{"HomeAndEndTilde", "\x1b[1~\x1b[4~", {ext(key::Home), ext(key::End)}},
        Case{"EditingBlock", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
             {ext(key::Insert), ext(key::Delete), ext(key::PageUp), ext(key::PageDown)}},
        Case{"FunctionKeysSs3", "\x1bOP\x1bOQ\x1bOR\x1bOS",
             {ext(key::F1), ext(key::F1 + 1), ext(key::F1 + 2), ext(key::F1 + 3)}},
        Case{"FunctionKeysTilde", "\x1b[11~\x1b[15~\x1b[17~",
             {ext(key::F1), ext(key::F1 + 4), ext(key::F1 + 5)}},
        Case{"FunctionKeysTildeHigh", "\x1b[21~\x1b[23~\x1b[24~", {ext(key::F1 + 9), ext(key::F11), ext(key::F12)}},
        Case{"ModifiedArrowIsTheArrow", "\x1b[1;5A", {ext(key::Up)}},
        Case{"UnknownSequencesLeakNothing", "\x1b[99~\x1b[Z\x1bOx",
             {ext(key::Unknown), ext(key::Unknown), ext(key::Unknown)}},
        Case{"EscapeThenALetter", "\x1bx", {Escape, "x"}},
        Case{"EscapeThenEnter", "\x1b\r", {Escape, Enter}},
        Case{"TwoEscapesThenAnArrow", "\x1b\x1b\x1b[A", {Escape, Escape, ext(key::Up)}},
        Case{"IncompleteSequenceAtTheEndIsWhatWasTyped", "\x1b[", {Escape, "["}},
        Case{"SequenceBrokenByAControlByte", "\x1b[\r", {Escape, "[", Enter}},
        Case{"TypedAheadKeepsItsOrder", "ab\x1b[Ac\r\x7f" "d", {"a", "b", ext(key::Up), "c", Enter, Backspace, "d"}},
        // UTF-8 from the caller's terminal, in either mode: é, ─, ░, Ç, ß and
        // a no-break space are their code page bytes.
        Case{"Utf8CharactersAreTheirCodePageBytes", "Caf\xc3\xa9 \xe2\x94\x80\xe2\x96\x91",
             {"C", "a", "f", "\x82", " ", "\xc4", "\xb0"}},
        Case{"Utf8CharactersInUtf8Mode", "Caf\xc3\xa9 \xe2\x94\x80\xe2\x96\x91",
             {"C", "a", "f", "\x82", " ", "\xc4", "\xb0"}, Utf8},
        Case{"Utf8LettersAndNoBreakSpace", "\xc3\x87\xc3\x9f\xc2\xa0\xce\x93", {"\x80", "\xe1", "\xff", "\xe2"}},
        // The marks word processors and phones put in: their closest forms.
        Case{"TypographicMarksAsTheirClosestForms", "\xe2\x80\x99s \xe2\x80\x9c" "a\xe2\x80\x9d",
             {"'", "s", " ", "\"", "a", "\""}},
        Case{"TypographicMarksInUtf8Mode", "\xe2\x80\x98\xe2\x80\x93\xe2\x80\xa6", {"'", "-", ".", ".", "."}, Utf8},
        // What a code page 437 terminal sends is stored as typed, even where
        // it is also well-formed UTF-8 of a character the code page lacks:
        // ≡░░░, ±▒▒▒, ≥▓▓▓ and ≤│││ (F0..F3 and three of 80..BF), ∞││ and
        // Γ╗┐ (E0..EF and two of them), ═╗ (CD BB).
        Case{"CodePageArtAfterF0", "Art \xf0\xb0\xb0\xb0 end", asTyped("Art \xf0\xb0\xb0\xb0 end")},
        Case{"CodePageArtAfterF1ToF3", "\xf1\xb1\xb1\xb1\xf2\xb2\xb2\xb2\xf3\xb3\xb3\xb3",
             asTyped("\xf1\xb1\xb1\xb1\xf2\xb2\xb2\xb2\xf3\xb3\xb3\xb3")},
        Case{"CodePageArtAfterE0ToEF", "\xec\xb3\xb3 \xe2\xbb\xbf \xe0\xb1\xb1", asTyped("\xec\xb3\xb3 \xe2\xbb\xbf \xe0\xb1\xb1")},
        Case{"BoxPairIsAsTyped", "Art \xcd\xbb", asTyped("Art \xcd\xbb")},
        Case{"CodePageLettersAreAsTyped", "\x82\xa9\xc3 \xfe\xff", asTyped("\x82\xa9\xc3 \xfe\xff")},
        // A code page 437 caller's ├⌐ is the UTF-8 of é: that one reading is
        // the character, wherever the reads split it.
        Case{"CodePagePairThatIsUtf8OfALetter", "\xcd\xbb\xc3\xa9", {"\xcd", "\xbb", "\x82"}},
        Case{"BrokenCharacterThenAWholeOne", "\xe2\x82\xac\x82\xc3\xa9", join({asTyped("\xe2\x82\xac\x82"), {"\x82"}})},
        // The same bytes from a caller the SYSOP has said is on UTF-8: a
        // character the code page lacks (ͻ, Ж, €, an emoji, the glyphs of
        // bytes 1 and 13, which must not become Ctrl-A or Enter) is no key.
        Case{"Utf8ModeDropsCharactersOutsideTheCodePage", "a\xcd\xbb\xd0\x96\xe2\x82\xac" "b", {"a", "b"}, Utf8},
        Case{"Utf8ModeDropsEmojiAndControlGlyphs", "\xf0\x9f\x98\x80\xe2\x98\xba\xe2\x99\xaa", {}, Utf8},
        Case{"Utf8ModeDropsFourByteCharacters", "\xf0\xb0\xb0\xb0!", {"!"}, Utf8},
        Case{"Utf8BrokenByAnotherByte", "\xc3" "A\xe2\x94\r\xc3\xc3\xa9",
             {"\xc3", "A", "\xe2", "\x94", Enter, "\xc3", "\x82"}, Utf8},
        Case{"Utf8BrokenByEscape", "\xc3\x1b[A", {"\xc3", ext(key::Up)}, Utf8},
        // Overlong forms, surrogates and what lies beyond U+10FFFF are never
        // UTF-8: C0 and C1 leads, E0 80..9F, ED A0..BF, F0 80..8F, F4 90..,
        // F5.. (overlong é among them).
        Case{"OverlongTwoByteForms", "\xc0\xaf\xc1\xa9", asTyped("\xc0\xaf\xc1\xa9")},
        Case{"OverlongTwoByteFormsInUtf8Mode", "\xc0\xaf\xc1\xa9", asTyped("\xc0\xaf\xc1\xa9"), Utf8},
        Case{"OverlongThreeByteForms", "\xe0\x83\xa9\xe0\x9f\xbf", asTyped("\xe0\x83\xa9\xe0\x9f\xbf")},
        Case{"OverlongThreeByteFormsInUtf8Mode", "\xe0\x83\xa9\xe0\x9f\xbf", asTyped("\xe0\x83\xa9\xe0\x9f\xbf"),
             Utf8},
        Case{"OverlongFourByteFormsInUtf8Mode", "\xf0\x80\x83\xa9\xf0\x8f\xbf\xbf",
             asTyped("\xf0\x80\x83\xa9\xf0\x8f\xbf\xbf"), Utf8},
        Case{"SurrogatesInUtf8Mode", "\xed\xa0\x80\xed\xbf\xbf", asTyped("\xed\xa0\x80\xed\xbf\xbf"), Utf8},
        Case{"BeyondUnicodeInUtf8Mode", "\xf4\x90\x80\x80\xf5\x80", asTyped("\xf4\x90\x80\x80\xf5\x80"), Utf8},
        // Alt and a letter: Escape, then the letter itself.
        Case{"EscapeThenUtf8IsEscapeThenTheCharacter", "\x1b\xc3\xa9", {Escape, "\x82"}},
        Case{"EscapeThenUtf8InUtf8Mode", "\x1b\xc3\xa9", {Escape, "\x82"}, Utf8}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The UTF-8 of a character as Unicode lays it down (its table of
// well-formed byte sequences), for sequences of two to four bytes; nothing
// for any other bytes.
std::optional<char32_t> unicodeOfSequence(std::string_view bytes) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto tail = [&](std::size_t from) {
        for (std::size_t i = from; i < bytes.size(); ++i)
            if (b(i) < 0x80 || b(i) > 0xBF) return false;
        return true;
    };
    if (bytes.size() < 2 || !tail(1)) return std::nullopt;
    const std::size_t wanted = b(0) >= 0xF0 ? 4 : b(0) >= 0xE0 ? 3 : 2;
    if (bytes.size() != wanted) return std::nullopt;
    char32_t ch = b(0) & (0x7F >> wanted);
    for (std::size_t i = 1; i < wanted; ++i) ch = ch << 6 | (b(i) & 0x3F);
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (b(0) < 0xC2 || b(0) > 0xF4 || ch < least[wanted] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return std::nullopt;
    return ch;
}

// The code page byte that shows ch, or its closest form; empty for none.
std::string keptAs(char32_t ch) {
    for (int b = 128; b < 256; ++b)
        if (unicodeOf(static_cast<unsigned char>(b)) == ch) return std::string(1, static_cast<char>(b));
    switch (ch) {
        case U'\u2018': case U'\u2019': return "'";
        case U'\u201c': case U'\u201d': return "\"";
        case U'\u2013': case U'\u2014': return "-";
        case U'\u2026': return "...";
        default: return {};
    }
}

Keys decodeAtOnce(const std::string& bytes, KeyEncoding encoding, bool byteAtATime) {
    KeyDecoder decoder(encoding);
    if (byteAtATime) {
        for (std::size_t i = 0; i < bytes.size(); ++i) decoder.feed(bytes.substr(i, 1), Start + i * 1ms);
    } else {
        decoder.feed(bytes, Start);
    }
    decoder.expire(Start + Settled);
    return takeKeys(decoder);
}

// Every byte above 127 followed by continuation bytes, as many as its
// form would take (two to four in all): every second byte, and for three
// and four byte forms the bytes that bound the ranges after it; in one
// read and a byte a read. A run is one character exactly when Unicode says
// it is the UTF-8 of one the code page keeps; judged, everything else is
// as typed; in the UTF-8 mode another well-formed character is no key and
// broken UTF-8 is as typed.
std::vector<std::string> runsOfEveryLead() {
    const std::vector<int> bounds = {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF};
    std::vector<std::string> runs;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0x80; second <= 0xBF; ++second) {
            const std::string two{static_cast<char>(lead), static_cast<char>(second)};
            if (lead < 0xE0) {
                runs.push_back(two);
                continue;
            }
            for (int third : bounds) {
                const std::string three = two + static_cast<char>(third);
                if (lead < 0xF0) {
                    runs.push_back(three);
                    continue;
                }
                for (int fourth : bounds) runs.push_back(three + static_cast<char>(fourth));
            }
        }
    }
    return runs;
}

TEST(KeyDecoder, EveryLeadWithEveryContinuation) {
    const std::vector<std::string> runs = runsOfEveryLead();
    for (const std::string& run : runs) {
        const std::optional<char32_t> ch = unicodeOfSequence(run);
        const std::string kept = ch ? keptAs(*ch) : "";
        const Keys judged = kept.empty() ? asTyped(run) : asTyped(kept);
        const Keys utf8 = ch ? asTyped(kept) : asTyped(run);
        for (bool byteAtATime : {false, true}) {
            ASSERT_EQ(decodeAtOnce(run, Judged, byteAtATime), judged) << testing::PrintToString(run);
            ASSERT_EQ(decodeAtOnce(run, Utf8, byteAtATime), utf8) << testing::PrintToString(run);
        }
    }
}

// When the bytes come, and when the decoder is asked for what settled.
struct Chunk {
    // Counted from Start, not from the chunk before. Chunks at 0, 150 and 300 ms still make one
    // arrow, since each gap is below the 200 ms wait although the total is not.
    std::chrono::milliseconds at;
    std::string bytes;
};

struct TimedCase {
    const char* name;
    std::vector<Chunk> chunks;
    Keys keys;
    std::optional<std::chrono::milliseconds> settleAt = std::nullopt;
    KeyEncoding encoding = Judged;
};

Keys decodeTimed(const TimedCase& c) {
    KeyDecoder decoder(c.encoding);
    for (const Chunk& chunk : c.chunks) decoder.feed(chunk.bytes, Start + chunk.at);
    if (c.settleAt) decoder.expire(Start + *c.settleAt);
    return takeKeys(decoder);
}

class KeyDecoderTiming : public testing::TestWithParam<TimedCase> {};

TEST_P(KeyDecoderTiming, GivesTheKeys) { EXPECT_EQ(decodeTimed(GetParam()), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTiming,
    testing::Values(
        TimedCase{"LineFeedOfCrLfInALaterChunk", {{0ms, "a\r"}, {5000ms, "\nb"}}, {"a", Enter, "b"}},
        TimedCase{"NulOfCrNulInALaterChunk", {{0ms, "\r"}, {10ms, std::string("\0", 1)}}, {Enter}},
        TimedCase{"LoneEscapeWaitsBeforeTheDeadline", {{0ms, "\x1b"}}, {}, 199ms},
        TimedCase{"LoneEscapeSettlesAtTheDeadline", {{0ms, "\x1b"}}, {Escape}, 200ms},
        TimedCase{"ArrowSplitAcrossChunksWithinTheWait", {{0ms, "\x1b"}, {150ms, "["}, {300ms, "A"}},
                  {ext(key::Up)}},
        TimedCase{"LateRestIsEscapeThenBytes", {{0ms, "\x1b"}, {200ms, "[A"}}, {Escape, "[", "A"}},
        TimedCase{"RunawaySequenceIsOneKey", {{0ms, "\x1b[" + std::string(40, '1') + "~x"}},
                  {ext(key::Unknown), "x"}},
        TimedCase{"DeviceAttributesAnswerIsOneUnknownKey", {{0ms, "\x1b[?1;2c"}}, {ext(key::Unknown)}},
        // A character's start waits for its rest at most 50 ms, from its
        // first byte on.
        TimedCase{"CharacterStartWaitsBeforeTheDeadline", {{0ms, "\xc3"}}, {}, 49ms},
        TimedCase{"CharacterStartIsItsKeyAtTheDeadline", {{0ms, "\xc3"}}, {"\xc3"}, 50ms},
        TimedCase{"CharacterRestWithinTheWait", {{0ms, "x\xe2"}, {20ms, "\x94"}, {49ms, "\x80"}}, {"x", "\xc4"}},
        TimedCase{"CharacterRestAfterTheWaitIsAsTyped", {{0ms, "\xe2"}, {30ms, "\x94"}, {50ms, "\x80"}},
                  {"\xe2", "\x94", "\x80"}},
        TimedCase{"Utf8ModeWaitsAsLong", {{0ms, "\xc3"}, {50ms, "\xa9"}}, {"\xc3", "\xa9"}, std::nullopt, Utf8},
        TimedCase{"Utf8ModeRestWithinTheWait", {{0ms, "\xc3"}, {49ms, "\xa9"}}, {"\x82"}, std::nullopt, Utf8},
        // Keys typed one by one, by hand, are what they are: ├ then ⌐.
        TimedCase{"CodePageKeysTypedByHand", {{0ms, "\xc3"}, {120ms, "\xa9"}}, {"\xc3", "\xa9"}},
        TimedCase{"EscapeThenUtf8SplitAcrossChunks", {{0ms, "\x1b"}, {100ms, "\xc3"}, {120ms, "\xa9"}},
                  {Escape, "\x82"}, std::nullopt, Utf8}),
    [](const testing::TestParamInfo<TimedCase>& param) { return std::string(param.param.name); });

// Only ESC and the start of a character the code page keeps are held
// back: every other key is there at once, and its echo with it.
TEST(KeyDecoder, OnlyWhatMayBeginASequenceIsHeldBack) {
    struct Held {
        std::string bytes;
        std::optional<std::chrono::milliseconds> wait;
    };
    const std::vector<Held> cases = {
        {"\x1b", KeyDecoder::EscapeWait}, {"\x1b[", KeyDecoder::EscapeWait},
        {"\xc3", KeyDecoder::CharacterWait}, {"\xe2\x94", KeyDecoder::CharacterWait},
        {"\xe2", KeyDecoder::CharacterWait}, {"\xce", KeyDecoder::CharacterWait},
        // Nothing the code page keeps begins so.
        {"\xcd", std::nullopt}, {"\xd0", std::nullopt}, {"\xe0", std::nullopt}, {"\xec", std::nullopt},
        {"\xe2\xbb", std::nullopt}, {"\xf0", std::nullopt}, {"\xf3", std::nullopt}, {"\x82", std::nullopt},
        {"\xff", std::nullopt}, {"a", std::nullopt},
    };
    for (const Held& c : cases) {
        KeyDecoder decoder;
        decoder.feed(c.bytes, Start);
        const auto deadline = decoder.deadline();
        EXPECT_EQ(deadline.has_value(), c.wait.has_value()) << testing::PrintToString(c.bytes);
        if (c.wait && deadline) {
            EXPECT_EQ(*deadline, Start + *c.wait) << testing::PrintToString(c.bytes);
        } else if (!c.wait) {
            EXPECT_EQ(takeKeys(decoder), asTyped(c.bytes)) << testing::PrintToString(c.bytes);
        }
    }
}

// The wait of an ESC sequence starts again with each byte; a character's
// is counted from its first byte, so its echo is never more than 50 ms
// late. In the UTF-8 mode every lead byte waits the same.
TEST(KeyDecoder, AnEscapeWaitRestartsACharacterWaitDoesNot) {
    KeyDecoder escape;
    escape.feed("\x1b", Start);
    escape.feed("[", Start + 100ms);
    EXPECT_EQ(escape.deadline(), Start + 100ms + KeyDecoder::EscapeWait);

    for (KeyEncoding encoding : {Judged, Utf8}) {
        KeyDecoder character(encoding);
        character.feed("\xe2", Start);
        character.feed("\x94", Start + 30ms);
        EXPECT_EQ(character.deadline(), Start + KeyDecoder::CharacterWait);
        character.feed("\x80", Start + 40ms);
        EXPECT_FALSE(character.deadline());
        EXPECT_EQ(takeKeys(character), Keys{"\xc4"});
    }
    KeyDecoder foreign(Utf8);
    foreign.feed("\xf0", Start);
    EXPECT_EQ(foreign.deadline(), Start + KeyDecoder::CharacterWait);
}

TEST(KeyDecoder, ExtendedKeysMatchNoSingleCharacter) {
    for (char code : {key::Up, key::Down, key::Left, key::Right, key::Unknown}) {
        const Key k = Key::extended(code);
        EXPECT_FALSE(k.typed());
        EXPECT_FALSE(k.digit());
        for (int byte = 0; byte < 256; ++byte) EXPECT_FALSE(k.is(static_cast<char>(byte))) << byte;
    }
}

// The terminal's answer to the console's question of its rows comes among
// the keys, whole or split within the wait: it is never a key itself, and
// F3 without numbers is still F3.
TEST(KeyDecoder, ACursorPositionReportIsNoKey) {
    KeyDecoder decoder;
    decoder.feed("a\x1b[24;80Rb", Start);
    EXPECT_EQ(spelled(decoder.nextKey()), "a");
    EXPECT_EQ(spelled(decoder.nextKey()), "b");
    EXPECT_FALSE(decoder.hasKey());
    const std::optional<CursorReport> report = decoder.takeCursorReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->row, 24);
    EXPECT_EQ(report->column, 80);
    EXPECT_FALSE(decoder.takeCursorReport()) << "a report is taken once";

    decoder.feed("\x1b[2", Start + 10ms);
    decoder.feed("5;1", Start + 150ms);
    decoder.feed("32R", Start + 300ms);
    EXPECT_FALSE(decoder.hasKey());
    EXPECT_EQ(decoder.takeCursorReport()->row, 25);

    decoder.feed("\x1b[R\x1bOR\x1b[;5R", Start + 400ms);
    EXPECT_EQ(spelled(decoder.nextKey()), ext(key::F1 + 2));
    EXPECT_EQ(spelled(decoder.nextKey()), ext(key::F1 + 2));
    EXPECT_EQ(spelled(decoder.nextKey()), ext(key::F1 + 2));
    EXPECT_FALSE(decoder.takeCursorReport());
}

// Where the board says the caller's terminal is code page 437, no read is
// judged: a pair that happens to be UTF-8 of é stays ├⌐ as typed.
TEST(KeyDecoder, TheBoardsCodePageIsNeverTakenForUtf8) {
    KeyDecoder decoder(KeyEncoding::Cp437);
    decoder.feed("Caf\xc3\xa9 \xe2\x94\x80", Start);
    Keys keys;
    while (decoder.hasKey()) keys.push_back(spelled(decoder.nextKey()));
    EXPECT_EQ(keys, (Keys{"C", "a", "f", "\xc3", "\xa9", " ", "\xe2", "\x94", "\x80"}));
}

}  // namespace
}  // namespace tavoril
