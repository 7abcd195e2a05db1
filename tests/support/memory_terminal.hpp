#pragma once
// An in-memory caller for tests: typed chunks in, wire bytes out, and a
// clock that only moves when the console waits with a timeout. A chunk
// arrives when the console waits for input, unless it was typed ahead: then
// it is already there when the console looks without waiting. When the
// typed chunks are used up the line counts as dead, so a program under test
// stops at the first wait past the script (but for the short wait that
// settles a lone ESC). A caller who stays on the line without typing lets
// the clock run on through every wait instead.
//
// Told to speak telnet, it is the wire below a TelnetTerminal with a
// telnet client on its far end: typed chunks go out as that client sends
// them, its answers to the negotiation arrive with the next read, and
// output() holds what the client shows, the protocol taken out.

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "terminal/caller_gone.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/terminal.hpp"
#include "telnet_client.hpp"

namespace tavoril::test {

class MemoryTerminal : public Terminal {
public:
    // Each call is one chunk: it arrives in one read, as one packet would.
    void type(std::string bytes) { input_.push_back(Chunk{std::move(bytes), false}); }
    // A chunk that arrives together with the one before it.
    void typeAhead(std::string bytes) { input_.push_back(Chunk{std::move(bytes), true}); }
    // A chunk typed after the caller has been quiet for `silence`.
    void typeAfter(Clock::duration silence, std::string bytes) {
        input_.push_back(Chunk{std::move(bytes), false, silence});
    }
    // Past the script the caller stays on the line and types nothing.
    void stayOnTheLine() { lineOpen_ = true; }
    void speakTelnet() { client_.emplace(TelnetClient::Agrees{.rows = 25}); }
    bool inputLeft() const { return !input_.empty(); }

    // Everything flushed to the caller so far.
    const std::string& output() const { return output_; }
    void clearOutput() { output_.clear(); }

    void write(std::string_view bytes) override { queued_ += bytes; }
    void flush() override {
        output_ += client_ ? client_->take(queued_, answers_) : queued_;
        queued_.clear();
        if (onFlush) onFlush();
    }
    // Called after every flush.
    std::function<void()> onFlush;
    std::string read(std::optional<Clock::duration> timeout) override {
        const bool looking = timeout == Clock::duration::zero();
        if (!input_.empty() && !looking && input_.front().silence > Clock::duration::zero()) {
            Chunk& next = input_.front();
            if (timeout && *timeout < next.silence) {
                now_ += *timeout;
                next.silence -= *timeout;
                return {};
            }
            now_ += next.silence;
            next.silence = Clock::duration::zero();
        }
        if (!input_.empty() && (!looking || input_.front().ahead)) {
            std::string chunk = std::move(input_.front().bytes);
            input_.pop_front();
            return onTheWire(chunk);
        }
        if (!answers_.empty()) return onTheWire("");
        if (looking) return {};
        if (timeout && (lineOpen_ || *timeout <= KeyDecoder::EscapeWait)) {
            now_ += *timeout;
            return {};
        }
        throw CallerGone();
    }
    Clock::time_point now() override { return now_; }

private:
    std::string onTheWire(const std::string& chunk) {
        std::string wire = std::move(answers_) + (client_ ? client_->encode(chunk) : chunk);
        answers_.clear();
        return wire;
    }
    struct Chunk {
        std::string bytes;
        bool ahead;
        Clock::duration silence{};
    };
    std::deque<Chunk> input_;
    std::string queued_;
    std::string output_;
    Clock::time_point now_{};
    bool lineOpen_ = false;
    std::optional<TelnetClient> client_;
    std::string answers_;  // the client's, not yet delivered
};

}  // namespace tavoril::test
