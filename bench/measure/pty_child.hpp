#pragma once
// A built program started the way a BBS starts a door: in a pseudo-terminal
// of 80x25 handed over cooked, with TERM=ansi as its whole environment, in
// a folder of our choosing. Output is read with the time each piece came,
// and the program can be asked whether it sits waiting for a key.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavoril::bench {

using Clock = std::chrono::steady_clock;

struct Chunk {
    std::string bytes;  // empty: the line is closed (the program ended)
    Clock::time_point at;
};

// What a program sent between a key (or its start) and its next wait.
struct Burst {
    std::string bytes;
    Clock::time_point first{}, last{};  // when the first and the last byte came
    bool complete = false;              // it ended in a wait for a key
};

class PtyChild {
public:
    PtyChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const std::filesystem::path& folder);
    ~PtyChild();
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    pid_t pid() const { return pid_; }
    // Taken just before the fork.
    Clock::time_point started() const { return started_; }

    void send(std::string_view bytes);
    // One read within `patience`: nothing when none came.
    std::optional<Chunk> read(std::chrono::milliseconds patience);
    // Everything up to the program's next wait for a key, or up to its end.
    // A key just sent may not have woken the program yet: the wait it is
    // still in counts only once some output has come.
    Burst readBurst(std::chrono::milliseconds patience = std::chrono::seconds(10));
    // Blocked in its wait for input.
    bool waitingForKey() const;
    // Output has come that is not read yet.
    bool outputPending() const;

    void hangUp();
    // Blocks until it ends by itself: when that was seen.
    Clock::time_point waitEnd();
    // Waits for the end (killing it after `patience`); its resource use.
    rusage waitExit(std::chrono::milliseconds patience = std::chrono::seconds(10));

private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    Clock::time_point started_;
};

}  // namespace tavoril::bench
