#pragma once
// The caller's line as the process has it: input and output descriptors
// (0 and 1), which a BBS hands over as a cooked pty, or the caller's own
// socket for both (a hang-up on it is its end or an error, as on a pty
// that closes; no SIGHUP comes). While we run a terminal's input
// is raw (no echo, no line buffering, no signals from keys, CR as it
// comes), SIGHUP and SIGTERM end any wait at once as a dead line, and
// SIGPIPE is ignored so that a dead line is a write error rather than the
// end of the process (as a file-size limit is: descriptor_output.hpp).
// Some hosts neither signal nor close the line when the caller hangs up, so
// a line that takes no output for the idle limit is dead too; one that
// brings no key is the console's to end (its caller clock), with a word
// to the caller first.
// Every change is undone, in reverse order, when the object goes away.

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/node_settings.hpp"
#include "terminal/terminal.hpp"

namespace tavoril {

class PosixTerminal : public Terminal {
public:
    // Only one may exist at a time: the signal handling is the process's.
    explicit PosixTerminal(int input = 0, int output = 1,
                           Clock::duration idleLimit = DefaultIdleLimit);
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    void write(std::string_view bytes) override;
    // Sends everything queued. A line that takes nothing blocks only until
    // a signal ends the wait; an error or that signal marks the line dead.
    void flush() override;
    std::string read(std::optional<Clock::duration> timeout) override;
    Clock::time_point now() override;

    // Sends everything queued, then waits until the line has taken it all
    // (the kernel's output queue empty) or `bound` has passed since the
    // last byte went out, so that a last report reaches a caller whose
    // board stops relaying the moment the program ends. A socket tells what the client has not yet
    // acknowledged; a pty cannot tell how much its other side has read, so
    // there the whole bound is waited. A hang-up ends the wait, and a dead
    // line waits for nothing.
    void waitUntilTaken(Clock::duration bound);
    // Whether any byte has ever reached the line.
    bool anythingSent() const { return anythingSent_; }

private:
    void enterRawMode();
    void catchSignals();
    void useNonBlockingOutput();
    // Waits, for the idle limit at most, until the line takes more output;
    // false when it is dead.
    bool waitForRoom();
    void restore();
    [[noreturn]] void gone();

    int input_, output_;
    Clock::duration idleLimit_;
    std::string queued_;
    bool dead_ = false;
    bool anythingSent_ = false;
    Clock::time_point lastSentAt_{};
    sigset_t waitMask_;  // the mask while waiting: SIGHUP and SIGTERM open
    std::vector<std::function<void()>> undo_;
};

}  // namespace tavoril
