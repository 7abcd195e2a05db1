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

// What a process holds resident now, from /proc/<pid>/smaps_rollup, in kB:
// the pages only it maps (Private_Clean + Private_Dirty), and its share of
// every page, each divided by the number of processes that map it (Pss).
struct ResidentShare {
    long privateKiB = 0;
    long pssKiB = 0;
};

ResidentShare residentShare(pid_t pid);

}  // namespace tavoril::bench
