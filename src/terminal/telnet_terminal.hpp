#pragma once
// Telnet over the caller's own connection, for a board that hands the
// programs its socket instead of a terminal: what the console writes goes
// out with 0xFF doubled (code page 437's 0xFF is a character) and, until
// the client takes binary, a lone CR as CR NUL; what comes in reaches the
// keys with every command, negotiation and subnegotiation taken out. The
// programs echo, so the client is asked not to (WILL ECHO); binary both
// ways is asked for and used where the client agrees; the window size is
// read when the client sends it (NAWS). The protocol itself is libtelnet's.
//
// A hostile client costs no more than a terminal caller: a read brings at
// most what the line below gives in one read, its answers go out before
// the next read, a subnegotiation is cut at libtelnet's 16 KiB and the
// rest of it, up to its IAC SE, dropped; a client that starts compressing
// what it sends (which nobody asked for) is a dead line. Everything else,
// the hang-ups included, is the line's below.

#include <memory>
#include <optional>
#include <string>

#include "terminal/terminal.hpp"

struct telnet_t;
union telnet_event_t;

namespace tavoril {

class TelnetTerminal : public Terminal {
public:
    // Queues the opening negotiation on `line`, which must outlive this.
    explicit TelnetTerminal(Terminal& line);
    // Why no TelnetTerminal can be made (libtelnet could not be loaded);
    // nothing when one can.
    static std::optional<std::string> libraryMissing();
    ~TelnetTerminal() override;
    TelnetTerminal(const TelnetTerminal&) = delete;
    TelnetTerminal& operator=(const TelnetTerminal&) = delete;

    void write(std::string_view bytes) override;
    void flush() override;
    // What one read of the line brings, less the protocol; the client's
    // answers to it are sent before this returns. Possibly nothing.
    std::string read(std::optional<Clock::duration> timeout) override;
    Clock::time_point now() override;
    std::optional<int> windowRows() const override { return rows_; }

private:
    static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handle(const telnet_event_t& event);
    void noteSubnegotiation(unsigned char option, std::string_view data);

    Terminal& line_;
    std::unique_ptr<telnet_t, void (*)(telnet_t*)> telnet_;
    std::string keys_;  // what the read being parsed brings
    std::optional<int> rows_;
    bool binaryOut_ = false;     // the client takes our bytes as they are
    bool droppingRest_ = false;  // of a subnegotiation cut at its limit
    bool compressing_ = false;   // the client compresses what it sends
    bool answered_ = false;      // the read being parsed brought answers
};

}  // namespace tavoril
