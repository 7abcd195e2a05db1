#pragma once
// What the kernel counts for a running process, read from /proc.

#include <sys/types.h>

#include <chrono>

namespace tavoril::bench {

struct ProcessSample {
    std::chrono::nanoseconds cpu{};  // processor time so far, user and system
    long wakeUps = 0;                // voluntary + involuntary context switches
    long peakKiB = 0;                // VmHWM: the most resident memory so far
};

ProcessSample sampleProcess(pid_t pid);

}  // namespace tavoril::bench
