/*
 * Plays callers at a pseudo-terminal and times, weighs or counts what the programs do. A
 * DataFolder lays the files, a Session starts a program in it, and press() sends keys and reads
 * until the program waits again, passing the bytes through the emulated terminal so that lastCost
 * holds the price of the last burst. The measures chain such presses, so a key relies on the
 * screen the one before it left. Timings come from the stamps in the Burst, and spreadOf()
 * condenses them.
 */
#include "measures.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "process_stats.hpp"
#include "pty_child.hpp"
#include "sample_data.hpp"
#include "temp_dir.hpp"

namespace tavoril::bench {

namespace {

using namespace std::chrono_literals;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// TAVORIL.CFG, DOOR.SYS and TAVUSERS.DAT, laid afresh. The questionnaire
// needs room for the new caller's profile: one slot fewer.
struct DataFolder {
    explicit DataFolder(int profiles = MaxProfiles) : DataFolder(databaseBytes(sampleProfiles(profiles))) {}
    // dir is initialised before this body runs, so the folder exists when the files are written
    // and the configuration can name DOOR.SYS by its path there.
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

// The bytes today's screens took before the renderer sent only what
// changed (same data, same keys), kept to hold the new figures against.
namespace before {
constexpr std::size_t FirstScreen = 1431, ViewerForward = 1169, ViewerBack = 1281, UserList = 485, EditMenu = 1348;
constexpr std::size_t DemoFirstScreen = 1077, DemoForward = 791, DemoBack = 927, ManySteps = 240058;
// Indexed by editor number less one, so Editors[8] = 1128 belongs to the description editor. The
// order must match the editors array in measureScreens().
constexpr std::array<std::size_t, 9> Editors = {370, 320, 339, 348, 306, 307, 324, 314, 1128};
constexpr std::size_t PasswordQuestion = 293, ConfigSummary = 1058, Welcome = 827;
}  // namespace before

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
        figures.push_back({"first screen of a visit: stand-by, then the viewer", door.lastCost, before::FirstScreen});
        door.press("]");
        figures.push_back({"viewer step forwards (\"]\")", door.lastCost, before::ViewerForward});
        door.press("[");
        figures.push_back({"viewer step backwards (\"[\")", door.lastCost, before::ViewerBack});
        door.press("L");
        figures.push_back({"user list page (\"L\")", door.lastCost, before::UserList});
        // Leaving the list and opening the menu are separate presses, so the figure below holds
        // just what Enter caused.
        door.press("X");
        door.press("\r");
        figures.push_back({"edit menu after the viewer (Enter)", door.lastCost, before::EditMenu});
    }
    {
        DataFolder demo(demoDatabase());
        DoorVisit door(options, demo);
        figures.push_back({"demo data: first screen", door.lastCost, before::DemoFirstScreen});
        door.press("]");
        figures.push_back({"demo data: viewer step forwards (\"]\")", door.lastCost, before::DemoForward});
        door.press("[");
        figures.push_back({"demo data: viewer step backwards (\"[\")", door.lastCost, before::DemoBack});
    }
    {
        // On 100 profiles 200 steps would come back to the same card.
        DataFolder odd(MaxProfiles - 1);
        DoorVisit door(options, odd);
        door.press(std::string(200, ']'));
        // One whole card priced from an unknown pen is the yardstick for the burst: it shows
        // whether 200 queued keys cost about one redraw or many.
        const std::size_t cardLeast = leastBytes(door.view.screen(), std::nullopt);
        figures.push_back({"200 \"]\" in one write (99 profiles: two cards on)", door.lastCost, before::ManySteps, cardLeast});
    }
    static const char* const editors[] = {"alias",           "real name", "e-mail address",
                                          "web site address", "birthday",  "gender",
                                          "education",       "occupation", "description"};
    // A fresh visit for each editor keeps the path the same, viewer, Enter, number, whatever the
    // editor before it left behind.
    for (int k = 1; k <= 9; ++k) {
        DoorVisit door(options, folder);
        door.press("\r");
        door.press(std::to_string(k));
        figures.push_back({"editor " + std::to_string(k) + ", " + editors[k - 1], door.lastCost,
                           before::Editors[static_cast<std::size_t>(k - 1)]});
    }
    {
        Session config(options, folder, "tavoril", {"/CONFIG"});
        config.settle();
        figures.push_back({"SYSOP password question of /CONFIG: stand-by, then the question", config.lastCost,
                           before::PasswordQuestion});
        config.press("QZMB\r");  // the password of configBytes
        figures.push_back({"configuration summary after the password", config.lastCost, before::ConfigSummary});
    }
    {
        DataFolder room(MaxProfiles - 1);
        Session join(options, room, "tavjoin", {"NEWBIE"});
        join.settle();
        figures.push_back({"questionnaire welcome", join.lastCost, before::Welcome});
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

std::vector<MemoryFigure> measureMemory(const Options& options) {
    DataFolder folder;
    std::vector<MemoryFigure> figures;
    {
        DoorVisit door(options, folder);
        for (const char* keys : {"L", "X", "]", "[", "\r", "9"}) door.press(keys);
        MemoryFigure f{"tavoril, a visit through list, viewer, edit menu, description editor"};
        // This has to be read while the door lives: waitExit() reaps it, and its /proc entry goes
        // with it. ru_maxrss in turn comes with the reaping.
        f.peakKiB = sampleProcess(door.child.pid()).peakKiB;
        door.child.hangUp();
        f.maxRssKiB = door.child.waitExit().ru_maxrss;
        figures.push_back(f);
    }
    {
        DataFolder room(MaxProfiles - 1);
        Session join(options, room, "tavjoin", {"NEWBIE"});
        join.settle();
        MemoryFigure f{"tavjoin, a new caller at the welcome"};
        f.peakKiB = sampleProcess(join.child.pid()).peakKiB;
        join.child.hangUp();
        f.maxRssKiB = join.child.waitExit().ru_maxrss;
        figures.push_back(f);
    }
    return figures;
}

}  // namespace tavoril::bench
