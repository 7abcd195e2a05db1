#include "measures.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "counted_child.hpp"
#include "process_stats.hpp"
#include "pty_child.hpp"
#include "sample_data.hpp"
#include "temp_dir.hpp"

namespace tavoril::bench {

namespace {

using namespace std::chrono_literals;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// TAVORIL.CFG, DOOR.SYS and TAVUSERS.DAT, laid afresh, with TAVUSERS.IDS
// beside the lived-in profiles as a board of this version has it. The
// questionnaire needs room for the new caller's profile: one slot fewer.
struct DataFolder {
    explicit DataFolder(int profiles = MaxProfiles) : DataFolder(databaseBytes(livedInProfiles(profiles))) {
        test::writeFile("TAVUSERS.IDS", identitiesBytes(livedInProfiles(profiles)));
    }
    explicit DataFolder(const std::string& database) {
        test::writeFile("DOOR.SYS", dropFileBytes());
        test::writeFile("TAVORIL.CFG", configBytes((dir.path() / "DOOR.SYS").string()));
        test::writeFile("TAVUSERS.DAT", database);
    }
    test::TempDir dir;
};

// The demo's few profiles, ROVER's second, PIXEL's after it.
std::string demoDatabase() {
    std::ifstream in(std::string(TAVORIL_DEMO_FILES) + "/TAVUSERS.DAT", std::ios::binary);
    if (!in) throw std::runtime_error("no demo database in " TAVORIL_DEMO_FILES);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What each screen took on the same data after the same keys, kept to
// hold the new figures against: before the renderer sent only what changed
// (the programs of 2026-12-24), and today (main at 3e6d57c, before the
// work on memory and start-up). Both measured with this driver.
struct References {
    std::size_t before, today;
};
References referencesOf(const std::string& screen) {
    static const std::map<std::string, References> known = {
        {"first screen of a visit: stand-by, then the viewer", {1426, 1288}},
        {"viewer step forwards (\"]\")", {1164, 551}},
        {"viewer step backwards (\"[\")", {1276, 663}},
        {"user list page (\"L\")", {485, 444}},
        {"edit menu after the viewer (Enter)", {1343, 698}},
        {"demo data: first screen", {1077, 939}},
        {"demo data: viewer step forwards (\"]\")", {791, 230}},
        {"demo data: viewer step backwards (\"[\")", {927, 343}},
        {"200 \"]\" in one write (99 profiles: two cards on)", {238403, 556}},
        {"editor 1, alias", {370, 370}},
        {"editor 2, real name", {320, 320}},
        {"editor 3, e-mail address", {339, 339}},
        {"editor 4, web site address", {348, 348}},
        {"editor 5, birthday", {306, 306}},
        {"editor 6, gender", {307, 307}},
        {"editor 7, education", {324, 324}},
        {"editor 8, occupation", {314, 314}},
        {"editor 9, description", {1123, 1123}},
        {"SYSOP password question of /CONFIG: stand-by, then the question", {293, 155}},
        {"configuration summary after the password", {1058, 809}},
        {"questionnaire welcome", {827, 827}},
    };
    const auto found = known.find(screen);
    if (found == known.end()) throw std::runtime_error("no reference bytes for " + screen);
    return found->second;
}

ScreenFigure screenFigure(const std::string& name, const ScreenCost& cost) {
    const References references = referencesOf(name);
    return {name, cost, references.before, references.today};
}

// A program in the folder, with the caller's terminal reading all it sends.
struct Session {
    Session(const Options& options, const DataFolder& folder, const std::string& program,
            const std::vector<std::string>& arguments)
        : child(options.bin / program, arguments, folder.dir.path()) {}

    // Sends the keys and reads what they cause, up to the next wait.
    Burst press(std::string_view keys) {
        child.send(keys);
        return settle();
    }
    // Each burst has to pass through view once and in order, or the screen and pen that the next
    // cost starts from would be wrong. A program that ends, or does not settle within
    // readBurst()'s patience, raises an exception, because later figures would rest on an unknown
    // screen.
    Burst settle() {
        Burst burst = child.readBurst();
        if (!burst.complete)
            throw std::runtime_error("the program did not come back to a wait for a key; it sent: " + burst.bytes);
        lastCost = view.account(burst.bytes);
        return burst;
    }

    PtyChild child;
    WireView view;
    ScreenCost lastCost;
};

struct DoorVisit : Session {
    // Construction reads the first screen too, so lastCost already describes it and the door is
    // waiting for a key when the caller takes over.
    DoorVisit(const Options& options, const DataFolder& folder)
        : Session(options, folder, "tavoril", {CallerAlias}) {
        settle();
    }
};

}  // namespace

Spread spreadOf(std::vector<double> samples) {
    Spread s;
    // No samples leave a Spread of zeros; the index arithmetic below needs at least one.
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    // Nearest rank, with no interpolation: for 200 samples the median is index 99.5 + 0.5 = 100
    // and the 90th percentile 179.1 + 0.5, cut to 179.
    auto at = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.p90 = at(0.9);
    s.min = samples.front();
    s.max = samples.back();
    s.runs = static_cast<int>(samples.size());
    return s;
}

std::vector<ScreenFigure> measureScreens(const Options& options) {
    DataFolder folder;
    std::vector<ScreenFigure> figures;
    {
        DoorVisit door(options, folder);
        figures.push_back(screenFigure("first screen of a visit: stand-by, then the viewer", door.lastCost));
        door.press("]");
        figures.push_back(screenFigure("viewer step forwards (\"]\")", door.lastCost));
        door.press("[");
        figures.push_back(screenFigure("viewer step backwards (\"[\")", door.lastCost));
        door.press("L");
        figures.push_back(screenFigure("user list page (\"L\")", door.lastCost));
        door.press("X");
        door.press("\r");
        figures.push_back(screenFigure("edit menu after the viewer (Enter)", door.lastCost));
    }
    {
        DataFolder demo(demoDatabase());
        DoorVisit door(options, demo);
        figures.push_back(screenFigure("demo data: first screen", door.lastCost));
        door.press("]");
        figures.push_back(screenFigure("demo data: viewer step forwards (\"]\")", door.lastCost));
        door.press("[");
        figures.push_back(screenFigure("demo data: viewer step backwards (\"[\")", door.lastCost));
    }
    {
        // On 100 profiles 200 steps would come back to the same card.
        DataFolder odd(MaxProfiles - 1);
        DoorVisit door(options, odd);
        door.press(std::string(200, ']'));
        const std::size_t cardLeast = leastBytes(door.view.screen(), std::nullopt);
        ScreenFigure burst = screenFigure("200 \"]\" in one write (99 profiles: two cards on)", door.lastCost);
        burst.cardLeast = cardLeast;
        figures.push_back(burst);
    }
    static const char* const editors[] = {"alias",           "real name", "e-mail address",
                                          "web site address", "birthday",  "gender",
                                          "education",       "occupation", "description"};
    for (int k = 1; k <= 9; ++k) {
        DoorVisit door(options, folder);
        door.press("\r");
        door.press(std::to_string(k));
        figures.push_back(screenFigure("editor " + std::to_string(k) + ", " + editors[k - 1], door.lastCost));
    }
    {
        Session config(options, folder, "tavoril", {"/CONFIG"});
        config.settle();
        figures.push_back(
            screenFigure("SYSOP password question of /CONFIG: stand-by, then the question", config.lastCost));
        config.press("QZMB\r");  // the password of configBytes
        figures.push_back(screenFigure("configuration summary after the password", config.lastCost));
    }
    {
        DataFolder room(MaxProfiles - 1);
        Session join(options, room, "tavjoin", {"NEWBIE"});
        join.settle();
        figures.push_back(screenFigure("questionnaire welcome", join.lastCost));
    }
    return figures;
}

IdleFigure measureIdle(const Options& options) {
    DataFolder folder;
    DoorVisit door(options, folder);
    // The door is already at its wait here, so start-up work is outside both samples.
    const ProcessSample before = sampleProcess(door.child.pid());
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(options.wait);
    const ProcessSample after = sampleProcess(door.child.pid());
    IdleFigure idle;
    // The time really spent, not options.wait, since a sleep may overrun.
    idle.seconds = std::chrono::duration<double>(Clock::now() - from).count();
    idle.cpuMs = ms(after.cpu - before.cpu);
    idle.wakeUps = after.wakeUps - before.wakeUps;
    return idle;
}

Spread measureKeyToScreen(const Options& options) {
    DataFolder folder;
    DoorVisit door(options, folder);
    std::vector<double> samples;
    for (int i = 0; i < options.keyRuns; ++i) {
        const Clock::time_point sent = Clock::now();
        const Burst burst = door.press("]");
        // Up to the stamp of the last byte read, so the time readBurst() spends making sure that
        // the output has ended is not counted.
        samples.push_back(ms(burst.last - sent));
    }
    return spreadOf(samples);
}

Spread measureLoneEscape(const Options& options) {
    DataFolder folder;
    DoorVisit door(options, folder);
    std::vector<double> samples;
    for (int i = 0; i < options.escapeRuns; ++i) {
        // Enter opens the edit menu and ESC goes back to the viewer, so each round starts where
        // the last one did. The first byte is what gets timed, which leaves the rest of the redraw
        // out.
        door.press("\r");
        const Clock::time_point sent = Clock::now();
        const Burst burst = door.press("\x1b");
        samples.push_back(ms(burst.first - sent));
    }
    return spreadOf(samples);
}

// ESC, a pause, then the rest of the Up key, at the edit menu: an arrow is
// ignored there, while a lone Escape goes back to the viewer.
std::vector<SplitArrow> measureSplitArrows(const Options& options) {
    DataFolder folder;
    DoorVisit door(options, folder);
    door.press("\r");
    std::vector<SplitArrow> results;
    for (int gap : {20, 100, 180, 250}) {
        door.child.send("\x1b");
        std::this_thread::sleep_for(std::chrono::milliseconds(gap));
        door.child.send("[A");
        std::this_thread::sleep_for(300ms);
        // An ignored arrow leaves the door waiting with nothing sent; unread output means that
        // Escape was taken. The sleep above gives that redraw time to arrive.
        const bool quiet = door.child.waitingForKey() && !door.child.outputPending();
        results.push_back({gap, quiet});
        if (!quiet) {
            // The viewer came back and took "[" as the previous profile.
            door.settle();
            // Undo that step and reopen the edit menu, so the next gap starts from the same place.
            door.press("]");
            door.press("\r");
        }
    }
    return results;
}

std::pair<Spread, Spread> measureStartUp(const Options& options) {
    DataFolder folder;
    std::vector<double> door, bare;
    // The two programs take turns, so a change in the machine's load tends to fall on both series.
    // The inner block ends the /bin/true child before the door starts.
    for (int i = 0; i < options.startRuns; ++i) {
        {
            PtyChild child("/bin/true", {}, folder.dir.path());
            bare.push_back(ms(child.waitEnd() - child.started()));
        }
        PtyChild child(options.bin / "tavoril", {CallerAlias}, folder.dir.path());
        const Burst burst = child.readBurst();
        if (!burst.complete) throw std::runtime_error("the door did not reach its first screen");
        door.push_back(ms(burst.last - child.started()));
    }
    return {spreadOf(door), spreadOf(bare)};
}

namespace {

// VmHWM of the door at its first wait, in the viewer, over fresh starts.
MemorySpread doorAtTheViewer(const Options& options, const std::string& data, const std::vector<ProfileRecord>& profiles,
                             const std::string& alias) {
    DataFolder folder(databaseBytes(profiles));
    std::vector<double> samples;
    for (int i = 0; i < options.memoryRuns; ++i) {
        Session door(options, folder, "tavoril", {alias});
        door.settle();
        samples.push_back(static_cast<double>(sampleProcess(door.child.pid()).peakKiB));
    }
    return {"tavoril waiting in the viewer, " + data, spreadOf(samples)};
}

}  // namespace

std::vector<MemorySpread> measureMemory(const Options& options) {
    std::vector<MemorySpread> figures;
    figures.push_back(doorAtTheViewer(options, "100 lived-in profiles", livedInProfiles(), CallerAlias));
    figures.push_back(doorAtTheViewer(options, "100 full-length profiles", fullLengthProfiles(), LongCallerAlias));
    DataFolder folder;
    std::vector<double> visit, join;
    for (int i = 0; i < options.memoryRuns; ++i) {
        DoorVisit door(options, folder);
        for (const char* keys : {"L", "X", "]", "[", "\r", "9"}) door.press(keys);
        visit.push_back(static_cast<double>(sampleProcess(door.child.pid()).peakKiB));

        DataFolder room(MaxProfiles - 1);
        Session newCaller(options, room, "tavjoin", {"NEWBIE"});
        newCaller.settle();
        join.push_back(static_cast<double>(sampleProcess(newCaller.child.pid()).peakKiB));
    }
    figures.push_back({"tavoril after a visit through list, viewer, edit menu and description editor, 100 lived-in "
                       "profiles",
                       spreadOf(visit)});
    figures.push_back({"tavjoin waiting at the welcome, 99 lived-in profiles", spreadOf(join)});
    return figures;
}

namespace {

constexpr int NodesAtOnce = 4;

// Four programs started together in the folder, each sampled once all
// four wait for a key.
void sampleNodes(const Options& options, const DataFolder& folder, const std::string& program,
                 const std::string& alias, std::vector<double>& peak, std::vector<double>& own,
                 std::vector<double>& share) {
    std::vector<std::unique_ptr<Session>> nodes;
    for (int n = 0; n < NodesAtOnce; ++n) {
        nodes.push_back(std::make_unique<Session>(options, folder, program, std::vector<std::string>{alias}));
        nodes.back()->settle();
    }
    for (const auto& node : nodes) {
        const ResidentShare resident = residentShare(node->child.pid());
        peak.push_back(static_cast<double>(sampleProcess(node->child.pid()).peakKiB));
        own.push_back(static_cast<double>(resident.privateKiB));
        share.push_back(static_cast<double>(resident.pssKiB));
    }
}

NodeMemory nodesOf(const Options& options, const std::string& run, const DataFolder& folder,
                   const std::string& program, const std::string& alias) {
    std::vector<double> peak, own, share;
    for (int round = 0; round < options.nodeRounds; ++round) sampleNodes(options, folder, program, alias, peak, own, share);
    return {run, spreadOf(peak), spreadOf(own), spreadOf(share)};
}

}  // namespace

std::vector<NodeMemory> measureNodes(const Options& options) {
    DataFolder folder;
    // Each new caller takes a slot of his own: room for four.
    DataFolder room(MaxProfiles - NodesAtOnce);
    return {nodesOf(options, "tavoril waiting in the viewer, 100 lived-in profiles", folder, "tavoril", CallerAlias),
            nodesOf(options, "tavjoin waiting at the welcome, 96 lived-in profiles", room, "tavjoin", "NEWBIE")};
}

namespace {

// The door under callgrind in the folder: to its first wait, the first
// "]" and the "[" back, then further steps back and forth.
InstructionFigure countedVisit(const Options& options, const Callgrind& callgrind, const std::string& run,
                               const DataFolder& folder) {
    const test::TempDir work;
    CountedChild door(callgrind, options.bin / "tavoril", {CallerAlias}, folder.dir.path(), work.path());
    // Under callgrind the program runs some fifty times slower.
    const auto settle = [&](std::string_view keys) {
        door.child().send(keys);
        if (!door.child().readBurst(std::chrono::seconds(60)).complete)
            throw std::runtime_error("the door under callgrind did not come to a wait for a key");
        return door.instructionsSinceLast();
    };
    InstructionFigure figure;
    figure.run = run;
    figure.toFirstWait = settle("");
    figure.forwards = settle("]");
    figure.backwards = settle("[");
    std::vector<double> steps;
    for (int i = 0; i < options.countedSteps; ++i) steps.push_back(static_cast<double>(settle(i % 2 ? "[" : "]")));
    figure.steps = spreadOf(steps);
    door.child().send("X");
    door.child().waitExit();
    return figure;
}

}  // namespace

std::optional<InstructionCounts> measureInstructions(const Options& options) {
    const std::optional<Callgrind> callgrind = findCallgrind();
    if (!callgrind) return std::nullopt;
    InstructionCounts counts;
    {
        const test::TempDir work;
        CountedChild bare(*callgrind, "/bin/true", {}, work.path(), work.path());
        counts.binTrue = bare.instructionsAtEnd();
    }
    DataFolder folder;
    counts.runs.push_back(countedVisit(options, *callgrind, "100 lived-in profiles", folder));
    DataFolder demo(demoDatabase());
    counts.runs.push_back(countedVisit(options, *callgrind, "demo data", demo));
    return counts;
}

}  // namespace tavoril::bench
