#pragma once
// A number that names something for good, across every run of every node:
// 64 bits from the kernel's random source, so two runs that draw one at
// the same moment never draw the same.

#include <cstdint>

namespace tavoril {

// Never 0, which the callers keep for "none".
std::uint64_t uniqueNumber();

}  // namespace tavoril
