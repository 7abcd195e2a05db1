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

// The number after "Name:" at the start of a line.
long statusField(const std::string& status, const std::string& name) {
    const std::string label = name + ":";
    std::size_t at = status.rfind(label, 0) == 0 ? 0 : status.find("\n" + label);
    if (at == std::string::npos) return 0;
    at = status.find(':', at) + 1;
    return std::stol(status.substr(at));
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

ResidentShare residentShare(pid_t pid) {
    const std::string rollup = procFile(pid, "smaps_rollup");
    return {statusField(rollup, "Private_Clean") + statusField(rollup, "Private_Dirty"), statusField(rollup, "Pss")};
}

}  // namespace tavoril::bench
