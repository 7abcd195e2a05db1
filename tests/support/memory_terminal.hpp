#pragma once
// An in-memory caller for tests: typed chunks in, wire bytes out, and a
// clock that only moves when the console waits with a timeout. When the
// typed chunks are used up the line counts as dead, so a program under test
// stops at the first wait past the script.

#include <deque>
#include <string>

#include "common/failure.hpp"
#include "common/terminal.hpp"

namespace tavoril::test {

class MemoryTerminal : public Terminal {
public:
    // Each call is one chunk: it arrives in one read, as one packet would.
    void type(std::string bytes) { input_.push_back(std::move(bytes)); }
    bool inputLeft() const { return !input_.empty(); }

    // Everything flushed to the caller so far.
    const std::string& output() const { return output_; }
    void clearOutput() { output_.clear(); }

    void write(std::string_view bytes) override { queued_ += bytes; }
    void flush() override {
        output_ += queued_;
        queued_.clear();
    }
    std::string read(std::optional<Clock::duration> timeout) override {
        if (!input_.empty()) {
            std::string chunk = std::move(input_.front());
            input_.pop_front();
            return chunk;
        }
        if (timeout) {
            now_ += *timeout;
            return {};
        }
        throw CallerGone();
    }
    Clock::time_point now() override { return now_; }

private:
    std::deque<std::string> input_;
    std::string queued_;
    std::string output_;
    Clock::time_point now_{};
};

}  // namespace tavoril::test
