// The door's start: an administration switch goes to its mode before any
// file is read; every other tail starts a caller's visit in the viewer.

#include <string_view>
#include <utility>

#include "admin/config_editor.hpp"
#include "admin/import.hpp"
#include "admin/upgrades.hpp"
#include "common/case_conv.hpp"
#include "common/event_log.hpp"
#include "common/failure.hpp"
#include "common/screen_elements.hpp"
#include "common/text_file.hpp"
#include "data/door_config.hpp"
#include "data/profile_table.hpp"
#include "door/door.hpp"
#include "door/exit_to_bbs.hpp"
#include "door/startup.hpp"
#include "door/sysop_gate.hpp"
#include "door/viewer.hpp"

namespace tavoril {

namespace {

struct UpgradeSwitch {
    std::string_view tail;
    UpgradeFrom from;
};

constexpr UpgradeSwitch UpgradeSwitches[] = {
    {"/0.1 UPGRADE", UpgradeFrom::Version01},
    {"/0.4 UPGRADE", UpgradeFrom::Version04},
    {"/0.8 UPGRADE", UpgradeFrom::Version08},
};

// How the log names the SYSOP: a start by the password has it for a tail,
// and it is never written anywhere.
constexpr const char* TheSysop = "the SYSOP";

void showStandBy(Console& con) {
    showScreenHeader(con);
    con.newLine();
    con.print("Please stand by . . .");
    con.newLine();
}

// The password is line 7 both of TAVORIL.CFG and of the seven-line file
// that versions 0.4 to 0.8 kept under the same name.
constexpr int PasswordLines = 7;

// The mode runs only once the password is given; its own screens then
// start from the stand-by screen, as they do without the question.
void admitSysop(Console& con, const std::string& password) {
    askSysopPassword(con, password);
    showStandBy(con);
}

// A folder that holds a TAVORIL.CFG has a SYSOP, whose password a mode
// must be given before it changes anything there. Without one it is a
// first installation (or an upgrade from versions that kept none), and
// there is nobody to ask for.
void admitSysopOfFolder(Console& con) {
    if (!TextFile::exists(ConfigFileName)) return;
    admitSysop(con, readConfigLines(PasswordLines).sysopPassword);
}

const UpgradeSwitch* upgradeSwitch(const std::string& tail) {
    for (const UpgradeSwitch& upgrade : UpgradeSwitches) {
        if (tail == upgrade.tail) return &upgrade;
    }
    return nullptr;
}

// The switches are matched exactly as written. True when start-up goes on
// to the configuration: no switch, or an upgrade that restarts the door.
bool runSwitchMode(Console& con, SessionState& state) {
    const std::string& tail = state.commandTail;
    const UpgradeSwitch* upgrade = upgradeSwitch(tail);
    if (tail != "/INSTALL" && tail != "/CONFIG" && upgrade == nullptr) return true;
    con.nameCaller(TheSysop);
    admitSysopOfFolder(con);
    if (tail == "/INSTALL") {
        runConfigEditor(con, true);
        return false;
    }
    if (tail == "/CONFIG") {
        runConfigEditor(con, false);
        return false;
    }
    UpgradeResult result = runUpgrade(con, upgrade->from);
    if (!result.restart) return false;
    handOverAfterUpgrade(state, result.sysopPassword);
    return true;
}

// The password makes no SYSOP of a caller who chose it as his alias or
// name on the BBS: for him the tail is only his alias. The restart after
// an upgrade is the SYSOP's own, whatever password the upgrade wrote.
bool isSysopStart(const DoorRun& run) {
    const SessionState& state = run.state;
    if (state.restartAsSysop) return true;
    return isSysopPassword(state.commandTail, run.config.sysopPassword) &&
           !namesTheCaller(state.commandTail, run.dropFile);
}

// The log names the caller by the tail, but never by the SYSOP password
// given as one, nor by what an upgrade's restart holds there.
void nameCallerInLog(const DoorRun& run) {
    const std::string& tail = run.state.lookupAlias;
    if (!run.state.restartAsSysop && !isSysopPassword(tail, run.config.sysopPassword)) setLoggedCaller(tail);
}

// A caller's visit keeps to the time the BBS gives him; the restart after
// an upgrade is still the SYSOP's maintenance at his console, which keeps
// none.
void keepCallersLimits(DoorRun& run, bool sysopStart) {
    run.con.nameCaller(sysopStart ? std::string(TheSysop)
                                  : reportName(run.state.lookupAlias, run.config.sysopPassword));
    if (run.state.restartAsSysop) return;
    if (auto left = callerTimeLeft(run.dropFile)) run.con.keepTimeLeft(*left);
}

}  // namespace

SessionState initialSessionState(const Console& con) {
    SessionState state;
    state.currentYear = yearOfDate(con.date());
    state.commandTail = con.readCommandTail();
    state.lookupAlias = state.commandTail;
    return state;
}

void handOverAfterUpgrade(SessionState& state, const std::string& sysopPassword) {
    state.currentUserIndex = 0;
    state.viewedIndex = 0;
    state.sysopMode = false;
    state.callerFound = false;
    state.restartAsSysop = true;
    state.commandTail = sysopPassword;
}

bool prepareVisit(DoorRun& run) {
    SessionState& state = run.state;
    run.config = readConfig();
    if (toLower437(state.commandTail) == "/import") {
        // The restart after an upgrade is the SYSOP's own: nothing more is
        // asked of him.
        run.con.nameCaller(TheSysop);
        if (!state.restartAsSysop) admitSysop(run.con, run.config.sysopPassword);
        runImport(run.con, run.config);
        return false;
    }
    nameCallerInLog(run);
    run.dropFile = readDropFile(run.config.dropFilePath);
    setLoggedNode(run.dropFile.nodeNumber());
    if (int found = loadDatabase(run.table, state.lookupAlias)) {
        state.currentUserIndex = found;
        state.callerFound = true;
    }
    if (state.restartAsSysop) state.commandTail = run.config.sysopPassword;

    const bool sysopStart = isSysopStart(run);
    keepCallersLimits(run, sysopStart);
    if (!state.callerFound && !sysopStart && !state.commandTail.empty()) {
        // Slot 101 fails here, before the count or any file changes.
        createCallerRecord(run.table, run.table.count + 1, state.lookupAlias, run.config);
        run.table.count += 1;
    }
    const std::string& level = run.dropFile.securityLevel();
    state.sysopMode = level == "254" || level == "255" || sysopStart;

    // An empty tail names nobody. Without SYSOP rights it owns no profile:
    // otherwise every caller a BBS starts without an alias could edit, and
    // delete, the last caller's profile. The viewer still opens on it.
    const bool nobody = state.commandTail.empty() && !state.sysopMode;
    if (state.currentUserIndex == 0 && !nobody) state.currentUserIndex = run.table.count;
    state.viewedIndex = nobody ? run.table.count : state.currentUserIndex;
    return true;
}

void runVisit(DoorRun& run) {
    try {
        runViewer(run);
    } catch (const CallerGone&) {
        saveAfterDroppedLine(run);
        throw;
    } catch (const LimitReached&) {
        // As if he had pressed X: what he confirmed is kept, and the line
        // he was typing is not confirmed.
        exitToBbs(run);
        throw;
    }
}

void runDoor(Console& con) {
    showStandBy(con);
    SessionState state = initialSessionState(con);
    // Every way on ends in a save, and nearly every one asks something
    // first: a folder that cannot be written ends the run before that.
    checkDataFolder();
    if (!runSwitchMode(con, state)) return;

    DoorRun run(con, std::move(state));
    if (!prepareVisit(run)) return;
    runVisit(run);
}

}  // namespace tavoril
