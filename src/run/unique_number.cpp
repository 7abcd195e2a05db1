#include "run/unique_number.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include "run/local_time.hpp"

namespace tavoril {

namespace {

// SplitMix64's finaliser: every bit of the input moves every bit of the
// output.
std::uint64_t mixed(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Where the kernel has no random source to give (a system without
// getrandom), the moment, the process and a count, mixed: still
// different for every draw of every run on the machine.
std::uint64_t fromTheClock() {
    static std::uint64_t drawn = 0;
    const auto now = static_cast<std::uint64_t>(microsecondsNow());
    const auto pid = static_cast<std::uint64_t>(::getpid());
    return mixed(now ^ mixed(pid << 32 ^ ++drawn));
}

}  // namespace

std::uint64_t uniqueNumber() {
    for (;;) {
        std::uint64_t number = 0;
        ssize_t got = 0;
        do {
            got = ::getrandom(&number, sizeof number, 0);
        } while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sizeof number)) number = fromTheClock();
        if (number != 0) return number;
    }
}

}  // namespace tavoril
