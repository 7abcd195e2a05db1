// What callers type reaches the line as they meant it, on every kind of
// board: code page 437 terminals send their bytes, UTF-8 terminals on
// boards that pass keys on unconverted send UTF-8, and the SYSOP's UTF-8
// mode takes every key as UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console.hpp"
#include "memory_terminal.hpp"

namespace tavoril {
namespace {

// A caller whose reads are one typed chunk each, noting what had been sent
// to him before each read.
class NotedLine : public test::MemoryTerminal {
public:
    std::string read(std::optional<Clock::duration> timeout) override {
        if (timeout != Clock::duration::zero()) sentBeforeRead.push_back(output());
        return MemoryTerminal::read(timeout);
    }
    std::vector<std::string> sentBeforeRead;
};

std::string typedLine(const std::vector<std::string>& reads, WireEncoding encoding) {
    NotedLine line;
    Console con(line, "12-22-2026", {}, encoding);
    for (const std::string& bytes : reads) line.type(bytes);
    return con.lineInput(" ");
}

TEST(TypedText, StoredAsTheCallerMeantIt) {
    struct Case {
        const char* what;
        std::vector<std::string> reads;
        WireEncoding encoding;
        std::string stored;
    };
    const auto cp437 = WireEncoding::Cp437, utf8 = WireEncoding::Utf8;
    const std::vector<Case> cases = {
        {"box pair and ├⌐ in one read", {"Art \xcd\xbb \xc3\xa9\r"}, cp437, "Art \xcd\xbb \xc3\xa9"},
        {"the same a key a read", {"\xcd", "\xbb", "\xc3", "\xa9", "\r"}, cp437, "\xcd\xbb\xc3\xa9"},
        {"é from a code page 437 terminal", {"\x82", "\r"}, cp437, "\x82"},
        {"é from a UTF-8 terminal", {"Caf\xc3\xa9\r"}, cp437, "Caf\x82"},
        {"é in the UTF-8 mode", {"Caf\xc3\xa9\r"}, utf8, "Caf\x82"},
        {"’ from a UTF-8 terminal", {"it\xe2\x80\x99s\r"}, cp437, "it's"},
        {"’ in the UTF-8 mode", {"it\xe2\x80\x99s\r"}, utf8, "it's"},
    };
    for (const Case& c : cases) EXPECT_EQ(typedLine(c.reads, c.encoding), c.stored) << c.what;
}

TEST(TypedText, EveryKeyTypedAloneIsEchoedAtOnce) {
    NotedLine line;
    Console con(line, "12-22-2026", {});
    const std::vector<std::string> keys = {"\xcd", "\xbb", "\xc3", "\xa9", "\x82"};
    for (const std::string& k : keys) line.type(k);
    line.type("\r");
    EXPECT_EQ(con.lineInput(" "), "\xcd\xbb\xc3\xa9\x82");
    // One read a key, and before the next one its echo was sent.
    ASSERT_EQ(line.sentBeforeRead.size(), keys.size() + 1);
    std::string echoed;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        echoed += keys[i];
        const std::string& sent = line.sentBeforeRead[i + 1];
        EXPECT_EQ(sent.substr(sent.size() - echoed.size()), echoed) << "after key " << i + 1;
    }
}

}  // namespace
}  // namespace tavoril
