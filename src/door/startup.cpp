// The door's start: an administration switch goes to its mode before any
// file is read; every other tail starts a caller's visit in the viewer.

#include <string_view>
#include <utility>

#include "admin/admin_modes.hpp"
#include "common/case_conv.hpp"
#include "common/failure.hpp"
#include "common/screen_elements.hpp"
#include "door/door.hpp"
#include "door/exit_to_bbs.hpp"
#include "door/startup.hpp"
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

void showStandBy(Console& con) {
    showScreenHeader(con);
    con.newLine();
    con.print("Please stand by . . .");
    con.newLine();
}

// The switches are matched exactly as written. True when start-up goes on
// to the configuration: no switch, or an upgrade that restarts the door.
bool runSwitchMode(Console& con, SessionState& state) {
    if (state.commandTail == "/INSTALL") {
        state.installMode = true;
        runConfigEditor(con, true);
        return false;
    }
    if (state.commandTail == "/CONFIG") {
        runConfigEditor(con, false);
        return false;
    }
    for (const UpgradeSwitch& upgrade : UpgradeSwitches) {
        if (state.commandTail != upgrade.tail) continue;
        UpgradeResult result = runUpgrade(con, upgrade.from);
        if (!result.restart) return false;
        handOverAfterUpgrade(state, result.sysopPassword);
        return true;
    }
    return true;
}

// An empty password would let every empty tail in as SYSOP, so it never
// matches. The restart after an upgrade is the SYSOP's own, whatever
// password the upgrade wrote.
bool isSysopStart(const SessionState& state, const DoorConfig& config) {
    if (state.restartAsSysop) return true;
    return !config.sysopPassword.empty() && state.commandTail == config.sysopPassword;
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
    state.installMode = false;
    state.restartAsSysop = true;
    state.commandTail = sysopPassword;
}

bool prepareVisit(DoorRun& run) {
    SessionState& state = run.state;
    run.config = readConfig();
    if (toLower437(state.commandTail) == "/import") {
        runImport(run.con, run.config);
        return false;
    }
    run.dropFile = readDropFile(run.config.dropFilePath);
    if (int found = loadDatabase(run.table, state.lookupAlias)) {
        state.currentUserIndex = found;
        state.callerFound = true;
    }
    if (state.restartAsSysop) state.commandTail = run.config.sysopPassword;

    const bool sysopStart = isSysopStart(state, run.config);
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
    }
}

void runDoor(Console& con) {
    showStandBy(con);
    SessionState state = initialSessionState(con);
    if (!runSwitchMode(con, state)) return;

    DoorRun run(con, std::move(state));
    if (!prepareVisit(run)) return;
    runVisit(run);
}

}  // namespace tavoril
