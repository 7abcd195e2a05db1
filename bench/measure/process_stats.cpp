/*
 * Takes one snapshot of a process from the text files the kernel keeps under /proc. The processor
 * time and switches are running totals, so what happened in a period is the difference of two
 * snapshots.
 */
#include "process_stats.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tavoril::bench {

namespace {

std::string procFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long statusField(const std::string& status, const std::string& name) {
    const std::size_t at = status.find(name + ":");
    // stol skips the blanks after the colon and stops at the unit, so "VmHWM:    5120 kB" gives
    // 5120; an absent field counts as 0.
    return at == std::string::npos ? 0 : std::stol(status.substr(at + name.size() + 1));
}

// schedstat counts in nanoseconds; without it, stat's clock ticks.
std::chrono::nanoseconds cpuTime(pid_t pid) {
    std::istringstream schedstat(procFile(pid, "schedstat"));
    long long ns = 0;
    if (schedstat >> ns) return std::chrono::nanoseconds(ns);
    const std::string stat = procFile(pid, "stat");
    // The name in brackets may itself hold blanks or a ")", so counting starts after the last one,
    // at field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return std::chrono::nanoseconds((utime + stime) * 1'000'000'000LL / sysconf(_SC_CLK_TCK));
}

}  // namespace

ProcessSample sampleProcess(pid_t pid) {
    const std::string status = procFile(pid, "status");
    ProcessSample s;
    s.cpu = cpuTime(pid);
    s.wakeUps = statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
    s.peakKiB = statusField(status, "VmHWM");
    return s;
}

}  // namespace tavoril::bench
