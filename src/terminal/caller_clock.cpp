#include "terminal/caller_clock.hpp"

#include <algorithm>
#include <array>

namespace tavoril {

namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// The time left at which the caller is told, latest first.
constexpr std::array<minutes, 2> TimeNotices = {minutes(5), minutes(1)};

// A minute to answer the warning, but never more than half the limit.
Clock::duration warningBefore(Clock::duration limit) {
    return limit > minutes(1) ? Clock::duration(minutes(1)) : limit / 2;
}

std::string count(long n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

long wholeSeconds(Clock::duration d) { return static_cast<long>(std::chrono::duration_cast<seconds>(d).count()); }

std::string timeNoticeText(minutes left) {
    return "You have " + count(left.count(), "minute") + " left on this call.";
}

// Limits of whole minutes are named in minutes, shorter ones in seconds.
std::string spanText(Clock::duration d) {
    const long s = wholeSeconds(d);
    return s % 60 == 0 ? count(s / 60, "minute") : count(s, "second");
}

}  // namespace

void CallerClock::keepTimeLeft(Clock::duration left) {
    timeUpAt_ = start_ + left;
    // Only the notices still ahead at the start are shown.
    timeNoticesShown_ = static_cast<int>(
        std::count_if(TimeNotices.begin(), TimeNotices.end(), [&](minutes at) { return left <= at; }));
}

void CallerClock::keepIdleLimit(Clock::duration limit) { idleLimit_ = limit; }

void CallerClock::keyCame(Clock::time_point now) {
    lastKey_ = now;
    idleWarnedAt_.reset();
}

std::optional<Clock::time_point> CallerClock::idleWarningAt() const {
    if (!idleLimit_ || idleWarnedAt_) return std::nullopt;
    return lastKey_ + *idleLimit_ - warningBefore(*idleLimit_);
}

// Never before the warning has stood for its whole time: a program busy
// past the warning's moment (a long save) shows it at its next wait.
std::optional<Clock::time_point> CallerClock::idleEndAt() const {
    if (!idleLimit_ || !idleWarnedAt_) return std::nullopt;
    return std::max(lastKey_ + *idleLimit_, *idleWarnedAt_ + warningBefore(*idleLimit_));
}

std::optional<Clock::time_point> CallerClock::nextMoment() const {
    std::optional<Clock::time_point> next;
    auto consider = [&](std::optional<Clock::time_point> at) {
        if (at && (!next || *at < *next)) next = at;
    };
    if (timeUpAt_ && timeNoticesShown_ < static_cast<int>(TimeNotices.size()))
        consider(*timeUpAt_ - TimeNotices[static_cast<std::size_t>(timeNoticesShown_)]);
    consider(timeUpAt_);
    consider(idleWarningAt());
    consider(idleEndAt());
    return next;
}

std::optional<CallerNotice> CallerClock::takeDueNotice(Clock::time_point now) {
    std::optional<CallerNotice> notice;
    Clock::time_point noticeAt{};
    while (timeUpAt_ && timeNoticesShown_ < static_cast<int>(TimeNotices.size())) {
        const minutes left = TimeNotices[static_cast<std::size_t>(timeNoticesShown_)];
        if (now < *timeUpAt_ - left) break;
        notice = CallerNotice{timeNoticeText(left), false};
        noticeAt = *timeUpAt_ - left;
        ++timeNoticesShown_;
    }
    if (auto at = idleWarningAt(); at && now >= *at) {
        idleWarnedAt_ = now;
        if (!notice || *at >= noticeAt) {
            notice = CallerNotice{"Are you still there?  Press a key, or you return to the BBS in " +
                                      count(wholeSeconds(warningBefore(*idleLimit_)), "second") + ".",
                                  true};
        }
    }
    return notice;
}

std::optional<CallerLimit> CallerClock::reached(Clock::time_point now) const {
    const bool timeUp = timeUpAt_ && now >= *timeUpAt_;
    const bool idle = idleEndAt() && now >= *idleEndAt();
    if (timeUp && idle) return *timeUpAt_ <= *idleEndAt() ? CallerLimit::TimeLeft : CallerLimit::Idle;
    if (timeUp) return CallerLimit::TimeLeft;
    if (idle) return CallerLimit::Idle;
    return std::nullopt;
}

CallerNotice lastNotice(const LimitReached& end) {
    if (end.limit() == CallerLimit::TimeLeft)
        return CallerNotice{"Your time on this call is up.  Returning to the BBS.", false};
    return CallerNotice{"No key for " + spanText(end.idleLimit()) + ".  Returning to the BBS.", false};
}

std::string limitReport(const std::string& who, const LimitReached& end) {
    if (end.limit() == CallerLimit::TimeLeft)
        return "Visit of " + who + " ended: the time left on the call was used up";
    return "Visit of " + who + " ended: no key for " + spanText(end.idleLimit()) + " (idle limit)";
}

}  // namespace tavoril
