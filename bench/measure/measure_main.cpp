// Measures the built door and questionnaire as whole processes in a
// pseudo-terminal and prints the figures as Markdown.
//
//   tavoril_measure [--bin DIR] [--wait SECONDS] [--key-runs N] [--start-runs N] [--memory-runs N]
//                   [--node-rounds N]

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "measures.hpp"

namespace tavoril::bench {
namespace {

// What the figures are held to; the driver reports them and fails nothing.
constexpr double LeastRatioTarget = 1.02;
constexpr double IdleCorePercentTarget = 0.02;
constexpr double StartOverTrueTargetMs = 0.15;
constexpr double NodePrivateTargetKiB = 160;
constexpr long FirstWaitTargetInstructions = 600'000;
constexpr long StepTargetInstructions = 150'000;
// The kit's median at the viewer with 100 profiles, last measured side by
// side on main 3e6d57c; this driver cannot build or run the kit itself.
constexpr double KitPeakKiB = 1966;
constexpr double KeyToScreenTargetMs = 0.5;
constexpr double EscapeTargetMs = 250.0;
constexpr double StepOverBeforeTarget = 0.80;
constexpr double BurstOverCardTarget = 3.0;

// A zero divisor gives 0, so a screen with no earlier figure prints 0.000 and cannot raise the
// worst ratio.
double over(std::size_t a, std::size_t b) { return b ? static_cast<double>(a) / static_cast<double>(b) : 0; }

void printScreens(const std::vector<ScreenFigure>& screens) {
    std::printf("## Bytes of each screen\n\n");
    std::printf("| Screen | sent | today | before | over before | least | over least | 2,400 bit/s | 9,600 bit/s | "
                "33,600 bit/s |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const ScreenFigure& s : screens) {
        auto seconds = [&](double bps) { return static_cast<double>(s.cost.sent) * 10.0 / bps; };
        std::printf("| %s | %zu | %zu | %zu | %.3f | %zu | %.3f | %.2f s | %.2f s | %.3f s |\n", s.name.c_str(),
                    s.cost.sent, s.today, s.before, over(s.cost.drawn(), s.before), s.cost.least, s.cost.ratio(),
                    seconds(2400), seconds(9600), seconds(33600));
    }
    for (const ScreenFigure& s : screens)
        if (s.cardLeast)
            std::printf("\n%s: %zu bytes, %.3f times one full card (its least, %zu bytes).\n", s.name.c_str(),
                        s.cost.sent, over(s.cost.sent, s.cardLeast), s.cardLeast);
    std::printf("\nA program's first screen carries the question of the terminal's rows (14 bytes, in its least\n"
                "too); \"over before\" and the targets against before and today leave it out, as those programs\n"
                "asked none.\n\n");
}

void printSpread(const char* what, const Spread& s) {
    std::printf("| %s | %.3f ms | %.3f ms | %.3f ms | %.3f ms | %d |\n", what, s.median, s.p90, s.min, s.max,
                s.runs);
}

void printTarget(const char* what, const std::string& figure, bool met) {
    std::printf("| %s | %s | %s |\n", what, figure.c_str(), met ? "met" : "MISSED");
}

// The pattern must consume exactly one double. The text is cut at 63 characters plus the
// terminating null.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "median (least to most)"
std::string kib(const Spread& s) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f (%.0f to %.0f)", s.median, s.min, s.max);
    return text;
}

void printInstructions(const std::optional<InstructionCounts>& counts) {
    std::printf("## Instructions\n\n");
    if (!counts) {
        std::printf("Not counted: valgrind is not here (scripts/setup.sh --bench installs it).\n\n");
        return;
    }
    std::printf("Counted by callgrind from the program's first instruction (the loader's) to its first wait "
                "for a key, and from a key to the next wait. /bin/true, start to end: %ld.\n\n",
                counts->binTrue);
    std::printf("| Run | to the first wait | first \"]\" | \"[\" back | further steps: median | most |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const InstructionFigure& r : counts->runs)
        std::printf("| %s | %ld | %ld | %ld | %.0f | %.0f |\n", r.run.c_str(), r.toFirstWait, r.forwards,
                    r.backwards, r.steps.median, r.steps.max);
    std::printf("\n");
}

// What the targets are judged on.
struct Measured {
    std::vector<ScreenFigure> screens;
    double idlePercent = 0;
    Spread key, escape;
    double startOver = 0;
    std::vector<MemorySpread> memory;
    std::vector<NodeMemory> nodes;
    std::optional<InstructionCounts> counts;
};

double measureWaiting(const Options& options) {
    const IdleFigure idle = measureIdle(options);
    const double idlePercent = idle.cpuMs / (idle.seconds * 10.0);
    std::printf("## Waiting for a key\n\n");
    std::printf("The viewer of a visit left alone for %.1f s: %.3f ms of processor time (%.5f %% of a core), "
                "%ld wake-ups (%.3f a second).\n\n",
                idle.seconds, idle.cpuMs, idlePercent, idle.wakeUps,
                static_cast<double>(idle.wakeUps) / idle.seconds);
    return idlePercent;
}

void measureDelays(const Options& options, Measured& measured) {
    std::printf("## Delays\n\n");
    std::printf("| Measure | median | 90th percentile | least | most | runs |\n|---|---:|---:|---:|---:|---:|\n");
    measured.key = measureKeyToScreen(options);
    printSpread("\"]\" in the viewer to the last byte of its redraw", measured.key);
    measured.escape = measureLoneEscape(options);
    printSpread("lone ESC at the edit menu to the first byte of the viewer", measured.escape);
    const auto [door, bare] = measureStartUp(options);
    printSpread("start of the door (100 profiles) to its first complete screen", door);
    printSpread("start of /bin/true to its end, the same way", bare);
    measured.startOver = door.median - bare.median;
    std::printf("\nStart-up over /bin/true (medians): %.3f ms.\n\n", measured.startOver);

    std::printf("ESC and the rest of the Up key (\"[A\") sent apart, at the edit menu:\n\n");
    std::printf("| gap | taken as |\n|---:|---|\n");
    for (const SplitArrow& s : measureSplitArrows(options))
        std::printf("| %d ms | %s |\n", s.gapMs, s.takenAsArrow ? "the Up key" : "Escape, then \"[\" and \"A\"");
    std::printf("\n");
}

std::vector<MemorySpread> measurePeakMemory(const Options& options) {
    std::printf("## Peak memory\n\n");
    std::printf("VmHWM from /proc/<pid>/status while the program waits for a key, over fresh starts.\n\n");
    std::printf("| Run | median | least | most | runs |\n|---|---:|---:|---:|---:|\n");
    std::vector<MemorySpread> memory = measureMemory(options);
    for (const MemorySpread& m : memory)
        std::printf("| %s | %.0f KiB | %.0f KiB | %.0f KiB | %d |\n", m.run.c_str(), m.kib.median, m.kib.min,
                    m.kib.max, m.kib.runs);
    std::printf("\n");
    return memory;
}

std::vector<NodeMemory> measureNodeMemory(const Options& options) {
    std::printf("## Memory of each node, four at once\n\n");
    std::printf("Four programs started together, sampled once all four wait for a key (kB, from "
                "/proc/<pid>/smaps_rollup and VmHWM), %d rounds: median, least and most over the nodes.\n\n",
                options.nodeRounds);
    std::printf("| Run | private | PSS | VmHWM |\n|---|---:|---:|---:|\n");
    std::vector<NodeMemory> nodes = measureNodes(options);
    for (const NodeMemory& n : nodes)
        std::printf("| %s | %s | %s | %s |\n", n.run.c_str(), kib(n.privateKiB).c_str(), kib(n.pssKiB).c_str(),
                    kib(n.peakKiB).c_str());
    std::printf("\n");
    return nodes;
}

void printScreenTargets(const std::vector<ScreenFigure>& screens) {
    double worstRatio = 0, worstOverBefore = 0, worstOverToday = 0;
    for (const ScreenFigure& s : screens) {
        worstRatio = std::max(worstRatio, s.cost.ratio());
        worstOverBefore = std::max(worstOverBefore, over(s.cost.drawn(), s.before));
        worstOverToday = std::max(worstOverToday, over(s.cost.drawn(), s.today));
    }
    printTarget("every screen at most 1.02 times its least", format("worst %.3f", worstRatio),
                worstRatio <= LeastRatioTarget);
    printTarget("no screen more bytes than before", format("worst %.3f of before", worstOverBefore),
                worstOverBefore <= 1.0);
    printTarget("no screen more bytes than today", format("worst %.3f of today", worstOverToday),
                worstOverToday <= 1.0);
    for (const ScreenFigure& s : screens) {
        if (s.name.find("viewer step") != std::string::npos)
            printTarget((s.name + " at most 0.80 of before").c_str(), format("%.3f", over(s.cost.sent, s.before)),
                        over(s.cost.sent, s.before) <= StepOverBeforeTarget);
        if (s.cardLeast)
            printTarget((s.name + " at most 3 full cards").c_str(), format("%.3f", over(s.cost.sent, s.cardLeast)),
                        over(s.cost.sent, s.cardLeast) <= BurstOverCardTarget);
    }
}

void printInstructionTargets(const InstructionCounts& counts) {
    long first = 0, step = 0;
    for (const InstructionFigure& run : counts.runs) {
        first = std::max(first, run.toFirstWait);
        step = std::max({step, run.forwards, run.backwards, static_cast<long>(run.steps.max)});
    }
    printTarget("instructions to the first wait at most 600,000", format("%.0f (the most)", static_cast<double>(first)),
                first <= FirstWaitTargetInstructions);
    printTarget("instructions of a viewer step at most 150,000", format("%.0f (the most)", static_cast<double>(step)),
                step <= StepTargetInstructions);
}

void printTargets(const Measured& m) {
    std::printf("## Targets\n\n| Target | figure | |\n|---|---|---|\n");
    printScreenTargets(m.screens);
    printTarget("under 0.02 % of a core while waiting", format("%.5f %%", m.idlePercent),
                m.idlePercent < IdleCorePercentTarget);
    printTarget("start-up within 0.15 ms of /bin/true", format("%.3f ms", m.startOver),
                m.startOver <= StartOverTrueTargetMs);
    printTarget("private memory of a door, four nodes at once, at most 160 kB",
                format("%.0f kB (median)", m.nodes.front().privateKiB.median),
                m.nodes.front().privateKiB.median <= NodePrivateTargetKiB);
    if (m.counts) printInstructionTargets(*m.counts);
    printTarget("peak memory in the viewer, 100 lived-in profiles, at most the kit's 1,966 KiB",
                format("%.0f KiB", m.memory.front().kib.median), m.memory.front().kib.median <= KitPeakKiB);
    printTarget("a key to the end of its screen under 0.5 ms", format("%.3f ms", m.key.median),
                m.key.median < KeyToScreenTargetMs);
    printTarget("a lone ESC taken within 250 ms", format("%.1f ms", m.escape.median),
                m.escape.median <= EscapeTargetMs);
}

int run(const Options& options) {
    std::printf("# Whole-process measures\n\n");
    Measured measured;
    measured.screens = measureScreens(options);
    printScreens(measured.screens);
    measured.idlePercent = measureWaiting(options);
    measureDelays(options, measured);
    measured.memory = measurePeakMemory(options);
    measured.nodes = measureNodeMemory(options);
    measured.counts = measureInstructions(options);
    printInstructions(measured.counts);
    printTargets(measured);
    return 0;
}

}  // namespace
}  // namespace tavoril::bench

int main(int argc, char** argv) {
    tavoril::bench::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--bin") {
            options.bin = value;
        } else if (name == "--wait") {
            options.wait = std::chrono::seconds(std::stoi(value));
        } else if (name == "--key-runs") {
            options.keyRuns = std::stoi(value);
        } else if (name == "--start-runs") {
            options.startRuns = std::stoi(value);
        } else if (name == "--memory-runs") {
            options.memoryRuns = std::stoi(value);
        } else if (name == "--node-rounds") {
            options.nodeRounds = std::stoi(value);
        } else {
            std::cerr << "unknown option " << name << "\n";
            return 2;
        }
    }
    if (options.bin.empty()) options.bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    options.bin = std::filesystem::absolute(options.bin);
    try {
        return tavoril::bench::run(options);
    } catch (const std::exception& e) {
        std::cerr << "tavoril_measure: " << e.what() << "\n";
        return 1;
    }
}
