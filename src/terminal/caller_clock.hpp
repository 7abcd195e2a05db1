#pragma once
// The two limits a caller's visit keeps to, on the console's own clock:
// the time the BBS gave him for this call, and how long his line may bring
// no key. Before either ends the visit he is told on the bottom row: with
// 5 minutes and with 1 minute of his time left (those still ahead when
// the visit starts), and one minute before the idle limit (half the limit
// when it is only one minute), which never ends the visit before its
// warning has been shown for that long. No I/O here: the console asks
// what is due.

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal.hpp"

namespace tavoril {

enum class CallerLimit { TimeLeft, Idle };

// A line on the bottom row, over the screen; the bell rings with the idle
// warning, which asks the caller for a key.
struct CallerNotice {
    std::string text;
    bool bell = false;
};

// The visit is over by one of the limits: thrown by the console's wait
// for a key, caught where the program decides what is kept.
class LimitReached : public std::exception {
public:
    LimitReached(CallerLimit limit, Clock::duration idleLimit) : limit_(limit), idleLimit_(idleLimit) {}
    CallerLimit limit() const { return limit_; }
    Clock::duration idleLimit() const { return idleLimit_; }
    const char* what() const noexcept override { return "caller limit reached"; }

private:
    CallerLimit limit_;
    Clock::duration idleLimit_;
};

class CallerClock {
public:
    explicit CallerClock(Clock::time_point start) : start_(start), lastKey_(start) {}

    // The time left on the call when the visit started.
    void keepTimeLeft(Clock::duration left);
    // Without one, a line may bring no key for as long as it likes.
    void keepIdleLimit(Clock::duration limit);
    std::optional<Clock::duration> idleLimit() const { return idleLimit_; }

    // Something came from the caller: the idle limit starts afresh.
    void keyCame(Clock::time_point now);

    // When the next notice or end is due; nothing when no limit is kept.
    std::optional<Clock::time_point> nextMoment() const;
    // The notice due by now that has not been shown yet (the latest of
    // several, which says what matters most), marked as shown.
    std::optional<CallerNotice> takeDueNotice(Clock::time_point now);
    // The limit reached by now, if one is.
    std::optional<CallerLimit> reached(Clock::time_point now) const;

private:
    std::optional<Clock::time_point> idleWarningAt() const;
    std::optional<Clock::time_point> idleEndAt() const;

    Clock::time_point start_;
    Clock::time_point lastKey_;
    std::optional<Clock::time_point> timeUpAt_;
    std::optional<Clock::duration> idleLimit_;
    int timeNoticesShown_ = 0;  // of TimeNotices, in order
    std::optional<Clock::time_point> idleWarnedAt_;  // since the last key
};

// The last line a caller sees when a limit has ended his visit.
CallerNotice lastNotice(const LimitReached& end);

// What the SYSOP reads in the log: who, and which limit. `who` is how the
// program names the caller ("the SYSOP", or an alias as quotedAlias gives
// it).
std::string limitReport(const std::string& who, const LimitReached& end);

}  // namespace tavoril
