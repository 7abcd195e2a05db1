#pragma once
// The whole-process measures of the built programs, each in a fresh data
// folder of 100 profiles and a plain caller who owns profile 1.

#include <chrono>
#include <filesystem>
#include <optional>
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
    int nodeRounds = 5;                 // rounds of four nodes at once
    int countedSteps = 10;              // viewer steps whose instructions are counted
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

// Four nodes at once, each waiting for a key: in kB, what each holds of its
// own (private: its heap, stack and written data, the pages of the C
// library it wrote to) and its share of all it maps (PSS: every page
// divided by the number of processes that map it, so the C library's
// code, which every process of the machine shares, weighs next to
// nothing), with VmHWM beside them.
struct NodeMemory {
    std::string run;
    Spread peakKiB, privateKiB, pssKiB;
};
std::vector<NodeMemory> measureNodes(const Options& options);

// Instructions counted by callgrind, from the program's first instruction
// (the loader's) to its first wait for a key, and for each viewer step
// from the key to the next wait. Empty without valgrind.
struct InstructionFigure {
    std::string run;
    long toFirstWait = 0;
    long forwards = 0, backwards = 0;  // the first "]" and the "[" back
    Spread steps;                      // the further steps, "]" and "[" in turn
};
struct InstructionCounts {
    long binTrue = 0;  // /bin/true, start to end: the floor under any start
    std::vector<InstructionFigure> runs;
};
std::optional<InstructionCounts> measureInstructions(const Options& options);

}  // namespace tavoril::bench
