#pragma once
// The end of a visit by the line: what every wait for the caller's input
// may throw.

#include <exception>

namespace tavoril {

// The caller hung up: end of input, an I/O error on the line, SIGHUP or
// SIGTERM. Raised once by the console; main() decides what is saved.
class CallerGone : public std::exception {
public:
    const char* what() const noexcept override { return "caller gone"; }
};

}  // namespace tavoril
