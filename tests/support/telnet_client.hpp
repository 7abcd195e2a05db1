#pragma once
// The caller's side of a telnet connection, small and written apart from
// the programs' own telnet (libtelnet), so that each checks the other: it
// takes the server's bytes apart into screen data and commands, answers
// the negotiation as a BBS client does (or as told), and encodes keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavoril::test {

namespace telnet {
constexpr unsigned char Iac = 255, Dont = 254, Do = 253, Wont = 252, Will = 251, Sb = 250, Se = 240, Nop = 241;
constexpr unsigned char Binary = 0, Echo = 1, Sga = 3, Ttype = 24, Naws = 31, Compress2 = 86;
// IAC cmd option as three bytes.
std::string command(unsigned char cmd, unsigned char option);
// IAC SB NAWS columns rows IAC SE, 0xFF doubled.
std::string windowSize(int columns, int rows);
}  // namespace telnet

class TelnetClient {
public:
    struct Agrees {
        bool binary = true;  // takes binary both ways
        bool naws = true;    // tells its window size when asked
        int columns = 80, rows = 24;
    };
    explicit TelnetClient(Agrees agrees) : agrees_(agrees) {}
    TelnetClient() : TelnetClient(Agrees{}) {}

    // Server bytes in: the screen data they carry; the answers to send
    // back are added to `answers`. A command may be split across calls.
    std::string take(std::string_view wire, std::string& answers);
    // Keys as this client sends them: 0xFF doubled; Enter as CR NUL until
    // the client sends in binary, then as CR.
    std::string encode(std::string_view keys) const;

    // Every negotiation the server sent, as "WILL 1", "DO 31", in order.
    const std::vector<std::string>& heard() const { return heard_; }
    bool sendsBinary() const { return sendsBinary_; }
    bool takesBinary() const { return takesBinary_; }
    bool echoesItself() const { return echoesItself_; }

private:
    void negotiate(unsigned char cmd, unsigned char option, std::string& answers);

    Agrees agrees_;
    std::string pending_;  // an unfinished command
    std::vector<std::string> heard_;
    bool sendsBinary_ = false, takesBinary_ = false, echoesItself_ = true;
};

}  // namespace tavoril::test
