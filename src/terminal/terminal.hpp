#pragma once
// The seam between the console and the caller's line: bytes out, bytes in,
// and a clock. The real one is a pair of file descriptors (posix_terminal),
// with telnet spoken over it when the line is the caller's own socket
// (telnet_terminal); tests use an in-memory one.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavoril {

using Clock = std::chrono::steady_clock;

class Terminal {
public:
    virtual ~Terminal() = default;

    // Queues bytes for the caller; flush() sends them.
    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0;

    // Waits for input until some bytes arrive, a signal interrupts the wait
    // or the timeout (when given) runs out; returns what arrived, possibly
    // nothing; a zero timeout takes only what has already arrived. Throws
    // CallerGone when the line is dead.
    virtual std::string read(std::optional<Clock::duration> timeout) = 0;

    virtual Clock::time_point now() = 0;

    // The rows of the caller's window where the line has told them (a
    // telnet client's window size); nothing where it cannot.
    virtual std::optional<int> windowRows() const { return std::nullopt; }
};

}  // namespace tavoril
