// The door's start: a switch goes to its mode (door_switches.hpp), every
// other tail starts a caller's visit in the viewer.

#include "common/caller_gone.hpp"
#include "common/event_log.hpp"
#include "common/node_settings.hpp"
#include "common/program.hpp"
#include "data/callers_line.hpp"
#include "data/database_save.hpp"
#include "data/door_config.hpp"
#include "data/profile_table.hpp"
#include "door/door.hpp"
#include "door/door_switches.hpp"
#include "door/exit_to_bbs.hpp"
#include "door/stand_by.hpp"
#include "door/startup.hpp"
#include "door/sysop_gate.hpp"
#include "door/viewer.hpp"

namespace tavoril {

namespace {

// The password makes no SYSOP of a caller who chose it as his alias or
// name on the BBS: for him the tail is only his alias, and an alias the
// node took from the drop file is always a caller's. The restart after an
// upgrade is the SYSOP's own, whatever password the upgrade wrote.
bool isSysopStart(const DoorRun& run) {
    const SessionState& state = run.state;
    if (state.restartAsSysop) return true;
    if (state.aliasFromDropFile) return false;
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
    run.con.nameCaller(sysopStart ? std::string(SysopInReports)
                                  : reportName(run.state.lookupAlias, run.config.sysopPassword));
    if (run.state.restartAsSysop) return;
    if (auto left = callerTimeLeft(run.dropFile)) run.con.keepTimeLeft(*left);
}

// Where the node takes the caller's alias from the drop file, it is the
// tail from here on: the one the profile is found by, as a board's tail
// would be.
void takeNodeAlias(DoorRun& run, const std::string& dropFilePath) {
    const std::optional<std::string> line = nodeAliasLine();
    if (!line) return;
    const NodeAlias taken = nodeAlias(run.dropFile, *line, dropFilePath);
    if (!taken.refusal.empty()) refuseStart(run.con, taken.refusal);
    run.state.commandTail = taken.alias;
    run.state.lookupAlias = taken.alias;
    run.state.aliasFromDropFile = true;
    nameCallerInLog(run);
}

// What the board says of the caller's terminal, where it says it.
void describeCallersTerminal(Console& con, const DropFileInfo& dropFile) {
    if (dropFile.encoding) con.useCallerEncoding(*dropFile.encoding);
    if (dropFile.screenRows) con.setCallerRows(*dropFile.screenRows);
}

}  // namespace

SessionState initialSessionState(const Console& con) {
    SessionState state;
    state.currentYear = yearOfDate(con.date());
    state.commandTail = con.readCommandTail();
    state.lookupAlias = state.commandTail;
    return state;
}

bool prepareVisit(DoorRun& run) {
    SessionState& state = run.state;
    run.config = readConfig();
    if (runSwitch(run, SwitchPoint::AfterConfig) != SwitchEnd::NoSwitch) return false;
    nameCallerInLog(run);
    const std::string dropFilePath = callersDropFilePath(run.config.dropFilePath);
    run.dropFile = readDropFile(dropFilePath);
    setLoggedNode(run.dropFile.nodeNumber);
    takeNodeAlias(run, dropFilePath);
    describeCallersTerminal(run.con, run.dropFile);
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
    state.sysopMode = run.dropFile.ranksSysop() || sysopStart;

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

std::optional<HandedSocket> findDoorSocket(const std::vector<std::string>& arguments) {
    if (spellsSwitchBeforeAnyFile(commandTail(arguments))) return std::nullopt;
    return socketFromDropFile();
}

void runDoor(Console& con) {
    showStandBy(con);
    DoorRun run(con, initialSessionState(con));
    // Every way on ends in a save, and nearly every one asks something
    // first: a folder that cannot be written ends the run before that.
    checkDataFolder();
    if (runSwitch(run, SwitchPoint::BeforeAnyFile) == SwitchEnd::ProgramEnds) return;
    if (!prepareVisit(run)) return;
    runVisit(run);
}

}  // namespace tavoril
