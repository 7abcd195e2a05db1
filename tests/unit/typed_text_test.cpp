// What callers type reaches the line as they meant it, on every kind of
// board: code page 437 terminals send their bytes, UTF-8 terminals on
// boards that pass keys on unconverted send UTF-8, and the SYSOP's UTF-8
// mode takes every key as UTF-8.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/console.hpp"
#include "memory_terminal.hpp"

namespace tavoril {
namespace {

// A caller whose reads are one typed chunk each, noting when each chunk
// came and when each flush sent what.
class NotedLine : public test::MemoryTerminal {
public:
    struct Noted {
        Clock::time_point at;
        std::string bytes;
    };
    NotedLine() {
        onFlush = [this] { flushes.push_back({now(), output()}); };
    }
    std::string read(std::optional<Clock::duration> timeout) override {
        std::string chunk = MemoryTerminal::read(timeout);
        if (!chunk.empty()) arrivals.push_back({now(), chunk});
        return chunk;
    }
    std::vector<Noted> flushes;  // everything sent so far, at each flush
    std::vector<Noted> arrivals;
};

// One entry a read: typed at once after the one before, or after a pause.
struct Typed {
    std::string bytes;
    std::chrono::milliseconds pause{0};
};

std::string typedLine(NotedLine& line, const std::vector<Typed>& reads, WireEncoding encoding) {
    Console con(line, "12-22-2026", {}, encoding);
    for (const Typed& read : reads) line.typeAfter(read.pause, read.bytes);
    return con.lineInput(" ");
}

std::string typedLine(const std::vector<Typed>& reads, WireEncoding encoding) {
    NotedLine line;
    return typedLine(line, reads, encoding);
}

using namespace std::chrono_literals;

TEST(TypedText, StoredAsTheCallerMeantIt) {
    struct Case {
        const char* what;
        std::vector<Typed> reads;
        WireEncoding encoding;
        std::string stored;
    };
    const auto cp437 = WireEncoding::Cp437, utf8 = WireEncoding::Utf8;
    const std::vector<Case> cases = {
        {"≡░░░ pasted by a code page 437 caller", {{"Art \xf0\xb0\xb0\xb0 end\r"}}, cp437,
         "Art \xf0\xb0\xb0\xb0 end"},
        {"∞││ and a box pair pasted", {{"\xec\xb3\xb3 \xcd\xbb\r"}}, cp437, "\xec\xb3\xb3 \xcd\xbb"},
        {"the same, a byte a read", {{"\xec"}, {"\xb3"}, {"\xb3"}, {" \xcd"}, {"\xbb\r"}}, cp437,
         "\xec\xb3\xb3 \xcd\xbb"},
        {"├⌐ typed a key at a time by hand", {{"\xc3"}, {"\xa9", 150ms}, {"\r", 150ms}}, cp437, "\xc3\xa9"},
        {"├⌐ pasted: the UTF-8 of é", {{"\xc3\xa9\r"}}, cp437, "\x82"},
        {"é from a code page 437 terminal", {{"\x82"}, {"\r"}}, cp437, "\x82"},
        {"é from a UTF-8 terminal", {{"Caf\xc3\xa9\r"}}, cp437, "Caf\x82"},
        {"é split over two reads", {{"Caf\xc3"}, {"\xa9\r"}}, cp437, "Caf\x82"},
        {"é in the UTF-8 mode, split", {{"Caf\xc3"}, {"\xa9\r"}}, utf8, "Caf\x82"},
        {"’ a byte a read", {{"it\xe2"}, {"\x80"}, {"\x99"}, {"s\r"}}, cp437, "it's"},
        {"’ in the UTF-8 mode", {{"it\xe2\x80\x99s\r"}}, utf8, "it's"},
        // A character the code page lacks: judged, it can only be the code
        // page 437 caller's three letters; said to be UTF-8, it is no key.
        {"€ judged", {{"5\xe2\x82\xac\r"}}, cp437, "5\xe2\x82\xac"},
        {"€ in the UTF-8 mode", {{"5\xe2\x82\xac\r"}}, utf8, "5"},
    };
    for (const Case& c : cases) EXPECT_EQ(typedLine(c.reads, c.encoding), c.stored) << c.what;
}

// What the caller's screen shows of the bytes sent: the renderer's own
// sequences left out.
std::string shownText(std::string_view bytes) {
    std::string shown;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') {
            shown += bytes[i];
            continue;
        }
        while (++i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~' && bytes[i] != '[')) {
        }
    }
    return shown;
}

// Typed a key at a time, every key is echoed no later than 50 ms after it
// came, whether it may begin a UTF-8 character (├, Γ) or not.
TEST(TypedText, EveryKeyIsEchoedWithinFiftyMilliseconds) {
    NotedLine line;
    const std::vector<std::string> keys = {"\xcd", "\xbb", "\xc3", "\xa9", "\xe2", "\x82"};
    std::vector<Typed> reads;
    for (const std::string& k : keys) reads.push_back({k, 100ms});
    reads.push_back({"\r", 100ms});
    EXPECT_EQ(typedLine(line, reads, WireEncoding::Cp437), "\xcd\xbb\xc3\xa9\xe2\x82");
    ASSERT_EQ(line.arrivals.size(), keys.size() + 1);
    std::string echoed = " ";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        echoed += keys[i];
        const auto sent = std::find_if(line.flushes.begin(), line.flushes.end(), [&](const NotedLine::Noted& f) {
            return shownText(f.bytes).starts_with(echoed);
        });
        ASSERT_NE(sent, line.flushes.end()) << "key " << i + 1 << " never echoed";
        EXPECT_LE(sent->at - line.arrivals[i].at, 50ms) << "key " << i + 1;
    }
}

}  // namespace
}  // namespace tavoril
