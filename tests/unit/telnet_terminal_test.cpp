// Telnet on the caller's own socket, over an in-memory line: what the door
// asks for, what reaches the keys, what goes out, and what a hostile
// client can and cannot do. The bytes are written out by hand from the
// protocol (IAC 255, SB 250, SE 240, WILL 251, WONT 252, DO 253, DONT 254;
// BINARY 0, ECHO 1, SGA 3, NAWS 31, COMPRESS2 86).

#include "terminal/telnet_terminal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_spelling.hpp"
#include "memory_terminal.hpp"
#include "terminal/caller_gone.hpp"
#include "terminal/console.hpp"

namespace tavoril {
namespace {

using test::MemoryTerminal;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

const std::string DoBinary = bytes({255, 253, 0});

TEST(TelnetTerminal, AsksForItsOwnEchoBinaryBothWaysAndTheWindowSize) {
    MemoryTerminal line;
    TelnetTerminal telnet(line);
    telnet.flush();
    EXPECT_EQ(line.output(), bytes({255, 251, 1, 255, 251, 3, 255, 251, 0, 255, 253, 0, 255, 253, 31}));
}

// Each case is the chunks one client sends, read by read; what the keys
// get is the data alone, 0xFF once for every doubled one.
TEST(TelnetTerminal, KeysCarryTheDataAloneHoweverTheReadsSplitIt) {
    const struct {
        const char* what;
        std::vector<std::string> chunks;
        std::string keys;
    } cases[] = {
        {"plain keys", {"abc\r"}, "abc\r"},
        {"a doubled 0xFF", {"a" + bytes({255, 255}) + "b"}, "a\xff" "b"},
        {"0xFF doubled across reads", {"a\xff", "\xff" "b"}, "a\xff" "b"},
        {"commands", {"a" + bytes({255, 241, 255, 246}) + "b"}, "ab"},
        {"negotiation split", {"x\xff", "\xfb", "\x18y"}, "xy"},
        {"window size split", {"p" + bytes({255, 250, 31, 0}), bytes({80, 0, 24, 255}), bytes({240}) + "q"}, "pq"},
        {"terminal type", {bytes({255, 250, 24, 0}) + "ANSI" + bytes({255, 240}) + "k"}, "k"},
        {"CR NUL and CR LF pass to the key decoder", {std::string("a\r\0b\r\n", 6)}, std::string("a\r\0b\r\n", 6)},
    };
    for (const auto& c : cases) {
        MemoryTerminal line;
        TelnetTerminal telnet(line);
        for (const std::string& chunk : c.chunks) line.type(chunk);
        std::string keys;
        while (line.inputLeft()) keys += telnet.read(std::nullopt);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST(TelnetTerminal, DoublesFFAndPadsALoneCrUntilTheClientTakesBinary) {
    MemoryTerminal line;
    TelnetTerminal telnet(line);
    telnet.flush();
    line.clearOutput();
    telnet.write("\xff" "a\rb\r\n");
    telnet.flush();
    EXPECT_EQ(line.output(), std::string("\xff\xff" "a\r\0b\r\n", 8));

    line.type(DoBinary);
    EXPECT_EQ(telnet.read(std::nullopt), "");
    line.clearOutput();
    telnet.write("\xff" "a\rb\r\n");
    telnet.flush();
    EXPECT_EQ(line.output(), "\xff\xff" "a\rb\r\n");
}

TEST(TelnetTerminal, AnswersOffersAtOnceRefusingWhatItDoesNotUse) {
    MemoryTerminal line;
    TelnetTerminal telnet(line);
    telnet.flush();
    line.clearOutput();
    line.type(bytes({255, 251, 24, 255, 253, 99}));  // WILL TTYPE, DO 99
    EXPECT_EQ(telnet.read(std::nullopt), "");
    EXPECT_EQ(line.output(), bytes({255, 254, 24, 255, 252, 99}));
}

TEST(TelnetTerminal, TheWindowSizeGivesTheCallersRows) {
    const struct {
        std::string naws;
        std::optional<int> rows;
    } cases[] = {
        {bytes({255, 250, 31, 0, 80, 0, 24, 255, 240}), 24},
        {bytes({255, 250, 31, 0, 255, 255, 0, 50, 255, 240}), 50},  // 255 columns, doubled
        {bytes({255, 250, 31, 0, 80, 0, 0, 255, 240}), std::nullopt},
        {bytes({255, 250, 31, 0, 80, 24, 255, 240}), std::nullopt},  // too short
    };
    for (const auto& c : cases) {
        MemoryTerminal line;
        TelnetTerminal telnet(line);
        Console con(telnet, "12-22-2026", {});
        line.type(bytes({255, 251, 31}) + c.naws + "x");
        EXPECT_EQ(spelled(con.pollKey()), "x");
        EXPECT_EQ(telnet.windowRows(), c.rows);
    }
}

// Enter is one key whether a client sends CR NUL or CR LF.
TEST(TelnetTerminal, TypedLinesEndAtOneEnterEitherWay) {
    MemoryTerminal line;
    TelnetTerminal telnet(line);
    Console con(telnet, "12-22-2026", {});
    line.type(std::string("abc\r\0", 5));
    line.type("d\xff\xff\r\n");
    line.type("e\r");
    EXPECT_EQ(con.lineInput(" "), "abc");
    EXPECT_EQ(con.lineInput(" "), "d\xff");
    EXPECT_EQ(con.lineInput(" "), "e");
}

// A subnegotiation past libtelnet's limit is dropped to its IAC SE, not
// taken for keys; and one that never ends costs the caller his own keys
// only.
TEST(TelnetTerminal, AnOverlongSubnegotiationIsDroppedToItsEnd) {
    MemoryTerminal line;
    TelnetTerminal telnet(line);
    line.type(bytes({255, 250, 24}) + std::string(40'000, 'S'));
    line.type(std::string(40'000, 'T') + bytes({255, 255}) + "U");
    line.type(bytes({255, 240}) + "ok");
    std::string keys;
    while (line.inputLeft()) keys += telnet.read(std::nullopt);
    EXPECT_EQ(keys, "ok");
}

TEST(TelnetTerminal, AClientThatCompressesUnaskedIsADeadLine) {
    MemoryTerminal line;
    TelnetTerminal telnet(line);
    line.type(std::string("a") + bytes({255, 250, 86, 255, 240}) + "\x78\x9c garbage");
    line.type("b");
    EXPECT_THROW(telnet.read(std::nullopt), CallerGone);
    EXPECT_THROW(telnet.read(std::nullopt), CallerGone);
}

}  // namespace
}  // namespace tavoril
