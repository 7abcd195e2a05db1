#pragma once
// A caller who never types: the first wait for a key ends the screen being
// drawn (a look for keys typed ahead finds none). It ends it with an exception of its own rather than the dead-line
// one, so the console stays live and one console draws screen after screen,
// as in a visit.

#include <string>

#include "terminal/terminal.hpp"

namespace tavoril::bench {

struct ScreenShown {};

class ScreenTerminal : public Terminal {
public:
    void write(std::string_view bytes) override { queued_ += bytes; }
    void flush() override {
        sent_ += queued_.size();
        queued_.clear();
    }
    std::string read(std::optional<Clock::duration> timeout) override {
        if (timeout == Clock::duration::zero()) return {};
        throw ScreenShown{};
    }
    Clock::time_point now() override { return {}; }

    // Bytes flushed since the last call.
    std::size_t takeSent() {
        const std::size_t n = sent_;
        sent_ = 0;
        return n;
    }

private:
    std::string queued_;
    std::size_t sent_ = 0;
};

}  // namespace tavoril::bench
