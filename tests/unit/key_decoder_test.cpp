#include "common/key_decoder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavoril {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Keys = std::vector<std::string>;

struct Chunk {
    std::chrono::milliseconds at;
    std::string bytes;
};

struct Case {
    const char* name;
    std::vector<Chunk> chunks;
    Keys keys;
    std::optional<std::chrono::milliseconds> settleAt = std::nullopt;
    KeyEncoding encoding = KeyEncoding::Judged;
};

constexpr auto Utf8 = KeyEncoding::Utf8;

const KeyDecoder::Clock::time_point Start{};

Keys decode(const Case& c) {
    KeyDecoder decoder(c.encoding);
    for (const Chunk& chunk : c.chunks) decoder.feed(chunk.bytes, Start + chunk.at);
    if (c.settleAt) decoder.expire(Start + *c.settleAt);
    Keys keys;
    while (decoder.hasKey()) keys.push_back(decoder.nextKey());
    return keys;
}

std::string ext(char code) { return key::extended(code); }
const std::string Enter = "\r", Backspace = "\b", Escape = "\x1b";

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, GivesTheKeys) { EXPECT_EQ(decode(GetParam()), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTable,
    testing::Values(
        Case{"PlainBytes", {{0ms, "aZ7 \x84\xff"}}, {"a", "Z", "7", " ", "\x84", "\xff"}},
        Case{"TabAndCtrlLettersStayKeys", {{0ms, "\t\x01"}}, {"\t", "\x01"}},
        Case{"EnterForms", {{0ms, "1\r2\r\n3\r\0" "4\n5"s}},
             {"1", Enter, "2", Enter, "3", Enter, "4", Enter, "5"}},
        Case{"LineFeedOfCrLfInALaterChunk", {{0ms, "a\r"}, {5000ms, "\nb"}}, {"a", Enter, "b"}},
        Case{"NulOfCrNulInALaterChunk", {{0ms, "\r"}, {10ms, std::string("\0", 1)}}, {Enter}},
        Case{"TwoCarriageReturnsAreTwoEnters", {{0ms, "\r\r\n"}}, {Enter, Enter}},
        Case{"LineFeedAfterALineFeedIsAnotherEnter", {{0ms, "\r\n\n"}}, {Enter, Enter}},
        Case{"LoneNulIsNoKey", {{0ms, "a\0b"s}}, {"a", "b"}},
        Case{"BothBackspaces", {{0ms, "\x08\x7f"}}, {Backspace, Backspace}},
        Case{"CsiArrows", {{0ms, "\x1b[A\x1b[B\x1b[C\x1b[D"}},
             {ext(key::Up), ext(key::Down), ext(key::Right), ext(key::Left)}},
        Case{"Ss3Arrows", {{0ms, "\x1bOA\x1bOB\x1bOC\x1bOD"}},
             {ext(key::Up), ext(key::Down), ext(key::Right), ext(key::Left)}},
        Case{"HomeAndEndAllForms", {{0ms, "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[K"}},
             {ext(key::Home), ext(key::End), ext(key::Home), ext(key::End), ext(key::Home), ext(key::End),
              ext(key::End)}},
        Case{"EditingBlock", {{0ms, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
             {ext(key::Insert), ext(key::Delete), ext(key::PageUp), ext(key::PageDown)}},
        Case{"FunctionKeysSs3", {{0ms, "\x1bOP\x1bOQ\x1bOR\x1bOS"}},
             {ext(key::F1), ext(key::F1 + 1), ext(key::F1 + 2), ext(key::F1 + 3)}},
        Case{"FunctionKeysTilde", {{0ms, "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~"}},
             {ext(key::F1), ext(key::F1 + 4), ext(key::F1 + 5), ext(key::F1 + 9), ext(key::F11), ext(key::F12)}},
        Case{"ModifiedArrowIsTheArrow", {{0ms, "\x1b[1;5A"}}, {ext(key::Up)}},
        Case{"UnknownSequencesLeakNothing", {{0ms, "\x1b[99~\x1b[Z\x1bOx\x1b[?1;2c"}},
             {ext(key::Unknown), ext(key::Unknown), ext(key::Unknown), ext(key::Unknown)}},
        Case{"RunawaySequenceIsOneKey", {{0ms, "\x1b[" + std::string(40, '1') + "~x"}},
             {ext(key::Unknown), "x"}},
        Case{"EscapeThenALetter", {{0ms, "\x1bx"}}, {Escape, "x"}},
        Case{"EscapeThenEnter", {{0ms, "\x1b\r"}}, {Escape, Enter}},
        Case{"TwoEscapesThenAnArrow", {{0ms, "\x1b\x1b\x1b[A"}}, {Escape, Escape, ext(key::Up)}},
        Case{"LoneEscapeWaitsBeforeTheDeadline", {{0ms, "\x1b"}}, {}, 199ms},
        Case{"LoneEscapeSettlesAtTheDeadline", {{0ms, "\x1b"}}, {Escape}, 200ms},
        Case{"ArrowSplitAcrossChunksWithinTheWait", {{0ms, "\x1b"}, {150ms, "["}, {300ms, "A"}},
             {ext(key::Up)}},
        Case{"LateRestIsEscapeThenBytes", {{0ms, "\x1b"}, {200ms, "[A"}}, {Escape, "[", "A"}},
        Case{"IncompleteSequenceAtTheDeadlineIsWhatWasTyped", {{0ms, "\x1b["}}, {Escape, "["}, 200ms},
        Case{"SequenceBrokenByAControlByte", {{0ms, "\x1b[\r"}}, {Escape, "[", Enter}},
        Case{"TypedAheadKeepsItsOrder", {{0ms, "ab\x1b[Ac\r"}, {1ms, "\x7f" "d"}},
             {"a", "b", ext(key::Up), "c", Enter, Backspace, "d"}},
        // UTF-8 from the caller's terminal: é, ─, ░, Ç, ß and a no-break space.
        Case{"Utf8CharactersAreTheirCodePageBytes",
             {{0ms, "Caf\xc3\xa9 \xe2\x94\x80\xe2\x96\x91\xc3\x87\xc3\x9f\xc2\xa0"}},
             {"C", "a", "f", "\x82", " ", "\xc4", "\xb0", "\x80", "\xe1", "\xff"}},
        Case{"Utf8CafeInUtf8Mode", {{0ms, "Caf\xc3\xa9"}}, {"C", "a", "f", "\x82"}, std::nullopt, Utf8},
        // The marks word processors and phones put in: their closest plain
        // forms, in either mode.
        Case{"TypographicMarksAsTheirClosestForms",
             {{0ms, "it\xe2\x80\x99s \xe2\x80\x98" "a\xe2\x80\x9c" "b\xe2\x80\x9d "
                    "\xe2\x80\x93\xe2\x80\x94\xe2\x80\xa6"}},
             {"i", "t", "'", "s", " ", "'", "a", "\"", "b", "\"", " ", "-", "-", ".", ".", "."}},
        Case{"TypographicMarksInUtf8Mode", {{0ms, "it\xe2\x80\x99s\xe2\x80\xa6"}},
             {"i", "t", "'", "s", ".", ".", "."}, std::nullopt, Utf8},
        // The euro sign, an emoji, and the glyphs of bytes 1 and 13: a
        // typed smiley or note must not become Ctrl-A or Enter.
        Case{"Utf8OutsideTheCodePageIsNoKey",
             {{0ms, "a\xe2\x82\xac\xf0\x9f\x98\x80\xe2\x98\xba\xe2\x99\xaa" "b"}}, {"a", "b"}},
        // In UTF-8 mode a two-byte character outside the code page (ͻ, Ж) is
        // dropped too.
        Case{"Utf8ModeDropsTwoByteCharactersOutsideTheCodePage", {{0ms, "a\xcd\xbb\xd0\x96" "b"}}, {"a", "b"},
             std::nullopt, Utf8},
        // What a code page 437 terminal sends, a read at a time: ═╗ is CD BB,
        // well-formed UTF-8 of a character outside the code page, so the
        // whole read is code page 437, ├⌐ (C3 A9) with it.
        Case{"BoxPairMakesTheReadCodePage", {{0ms, "Art \xcd\xbb \xc3\xa9"}},
             {"A", "r", "t", " ", "\xcd", "\xbb", " ", "\xc3", "\xa9"}},
        Case{"OneStrayHighByteMakesTheReadCodePage", {{0ms, "\xe2\x82\xac\x82\xc3\xa9"}},
             {"\xe2", "\x82", "\xac", "\x82", "\xc3", "\xa9"}},
        // Keys typed one at a time are keys at once: nothing waits.
        Case{"HighBytesTypedAloneAreKeysAtOnce", {{0ms, "\xcd"}, {1ms, "\xbb"}, {2ms, "\xc3"}, {3ms, "\xa9"}},
             {"\xcd", "\xbb", "\xc3", "\xa9"}},
        Case{"LoneCodePageLetter", {{0ms, "\x82"}}, {"\x82"}},
        Case{"Utf8SplitAcrossReadsIsCodePageBytes", {{0ms, "x\xe2"}, {1ms, "\x94\x80"}},
             {"x", "\xe2", "\x94", "\x80"}},
        Case{"Utf8SplitAcrossChunksWithinTheWait", {{0ms, "x\xe2"}, {150ms, "\x94"}, {300ms, "\x80"}},
             {"x", "\xc4"}, std::nullopt, Utf8},
        Case{"Utf8StartWaitsBeforeTheDeadline", {{0ms, "\xc3"}}, {}, 199ms, Utf8},
        Case{"Utf8IncompleteAtTheDeadlineIsCodePageBytes", {{0ms, "\xe2\x94"}}, {"\xe2", "\x94"}, 200ms, Utf8},
        Case{"Utf8LateRestIsCodePageBytes", {{0ms, "\xc3"}, {200ms, "\xa9"}}, {"\xc3", "\xa9"}, std::nullopt,
             Utf8},
        Case{"Utf8BrokenByAnotherByte", {{0ms, "\xc3" "A\xe2\x94\r\xc3\xc3\xa9"}},
             {"\xc3", "A", "\xe2", "\x94", Enter, "\xc3", "\x82"}, std::nullopt, Utf8},
        Case{"Utf8BrokenByEscape", {{0ms, "\xc3\x1b[A"}}, {"\xc3", ext(key::Up)}, std::nullopt, Utf8},
        Case{"OverlongFormsAreCodePageBytes", {{0ms, "\xc0\xaf\xc1\x81\xe0\x80\xaf\xf0\x82\x82\xac"}},
             {"\xc0", "\xaf", "\xc1", "\x81", "\xe0", "\x80", "\xaf", "\xf0", "\x82", "\x82", "\xac"}},
        Case{"SurrogatesAndBeyondUnicodeAreCodePageBytes", {{0ms, "\xed\xa0\x80\xf4\x90\x80\x80\xf5\x80"}},
             {"\xed", "\xa0", "\x80", "\xf4", "\x90", "\x80", "\x80", "\xf5", "\x80"}},
        Case{"LoneHighBytesStayTheirKeys", {{0ms, "\x82\xa9\xc3"}, {500ms, "\xfe\xff"}},
             {"\x82", "\xa9", "\xc3", "\xfe", "\xff"}},
        // Alt and a letter: Escape, then the letter itself.
        Case{"EscapeThenUtf8IsEscapeThenTheCharacter", {{0ms, "\x1b\xc3\xa9"}}, {Escape, "\x82"}},
        Case{"EscapeThenUtf8SplitAcrossChunks", {{0ms, "\x1b"}, {100ms, "\xc3"}, {200ms, "\xa9"}},
             {Escape, "\x82"}, std::nullopt, Utf8}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(KeyDecoder, DeadlineOnlyWhileASequenceIsPending) {
    for (std::string sequence : {"\x1b[A", "\xe2\x94\x80"}) {
        KeyDecoder decoder(KeyEncoding::Utf8);
        EXPECT_FALSE(decoder.deadline());
        decoder.feed(sequence.substr(0, 1), Start);
        EXPECT_EQ(decoder.deadline(), Start + KeyDecoder::EscapeWait);
        decoder.feed(sequence.substr(1, 1), Start + 100ms);
        EXPECT_EQ(decoder.deadline(), Start + 100ms + KeyDecoder::EscapeWait);
        decoder.feed(sequence.substr(2), Start + 150ms);
        EXPECT_FALSE(decoder.deadline());
        EXPECT_TRUE(decoder.hasKey());
    }
}

// Without the UTF-8 mode no byte but ESC holds a key back: every key typed
// alone is echoed the moment it comes.
TEST(KeyDecoder, OnlyEscapeWaitsForALaterRead) {
    for (std::string lead : {"\xc3", "\xe2", "\xe2\x94", "\xf0\x9f\x98", "\xcd"}) {
        KeyDecoder decoder;
        decoder.feed(lead, Start);
        EXPECT_FALSE(decoder.deadline());
        EXPECT_TRUE(decoder.hasKey());
    }
    KeyDecoder decoder;
    decoder.feed("\x1b", Start);
    EXPECT_TRUE(decoder.deadline());
}

TEST(KeyDecoder, ExtendedKeysMatchNoSingleCharacter) {
    for (char code : {key::Up, key::Down, key::Left, key::Right, key::Unknown}) {
        const std::string k = ext(code);
        ASSERT_EQ(k.size(), 2u);
        EXPECT_EQ(k[0], '\0');
    }
}

// The terminal's answer to the console's question of its rows comes among
// the keys, whole or split within the wait: it is never a key itself, and
// F3 without numbers is still F3.
TEST(KeyDecoder, ACursorPositionReportIsNoKey) {
    KeyDecoder decoder;
    decoder.feed("a\x1b[24;80Rb", Start);
    EXPECT_EQ(decoder.nextKey(), "a");
    EXPECT_EQ(decoder.nextKey(), "b");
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
    EXPECT_EQ(decoder.nextKey(), ext(key::F1 + 2));
    EXPECT_EQ(decoder.nextKey(), ext(key::F1 + 2));
    EXPECT_EQ(decoder.nextKey(), ext(key::F1 + 2));
    EXPECT_FALSE(decoder.takeCursorReport());
}

// Where the board says the caller's terminal is code page 437, no read is
// judged: a pair that happens to be UTF-8 of é stays ├⌐ as typed.
TEST(KeyDecoder, TheBoardsCodePageIsNeverTakenForUtf8) {
    KeyDecoder decoder(KeyEncoding::Cp437);
    decoder.feed("Caf\xc3\xa9 \xe2\x94\x80", Start);
    Keys keys;
    while (decoder.hasKey()) keys.push_back(decoder.nextKey());
    EXPECT_EQ(keys, (Keys{"C", "a", "f", "\xc3", "\xa9", " ", "\xe2", "\x94", "\x80"}));
}

}  // namespace
}  // namespace tavoril
