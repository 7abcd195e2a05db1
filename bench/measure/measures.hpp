#pragma once
// The whole-process measures of the built programs, each in a fresh data
// folder of 100 profiles and a plain caller who owns profile 1.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "least_bytes.hpp"

namespace tavoril::bench {

struct Options {
    std::filesystem::path bin;          // where tavoril and tavjoin are
    std::chrono::seconds wait{30};      // how long a screen waits for a key
    int keyRuns = 200;                  // "]" presses timed
    int startRuns = 100;                // starts of each program timed
    int escapeRuns = 10;                // lone ESCs timed
    int memoryRuns = 21;                // starts whose peak memory is taken
};

// Milliseconds (or another measure) over many runs.
struct Spread {
    double median = 0, p90 = 0, min = 0, max = 0;
    int runs = 0;
};
Spread spreadOf(std::vector<double> samples);

struct ScreenFigure {
    std::string name;
    ScreenCost cost;
    std::size_t before = 0;     // what the renderer sent for it before it sent only the changes
    std::size_t today = 0;      // what main sent for it before the work on memory and start-up
    std::size_t cardLeast = 0;  // for a burst of keys: the least of one full card
};

struct IdleFigure {
    double seconds = 0;
    double cpuMs = 0;
    long wakeUps = 0;
};

struct SplitArrow {
    int gapMs = 0;
    bool takenAsArrow = false;
};

// VmHWM in KiB, read from /proc while the program waits for a key: what
// the program itself held at its most, and nothing of the launcher it was
// forked from, which ru_maxrss would count.
struct MemorySpread {
    std::string run;
    Spread kib;
};

std::vector<ScreenFigure> measureScreens(const Options& options);
IdleFigure measureIdle(const Options& options);
Spread measureKeyToScreen(const Options& options);
Spread measureLoneEscape(const Options& options);
std::vector<SplitArrow> measureSplitArrows(const Options& options);
// The door to its first complete screen, and /bin/true to its end.
std::pair<Spread, Spread> measureStartUp(const Options& options);
std::vector<MemorySpread> measureMemory(const Options& options);

}  // namespace tavoril::bench
