// The door's start: a switch goes to its mode (door_switches.hpp), every
// other tail starts a caller's visit in the viewer.

#include "door/startup.hpp"

#include "door/door_switches.hpp"
#include "door/exit_to_bbs.hpp"
#include "door/sysop_gate.hpp"
#include "door/viewer.hpp"
#include "program/visit_start.hpp"
#include "terminal/caller_gone.hpp"

namespace tavoril {

namespace {

// What the start found of the caller, kept under the names of the run.
void keepWhatTheStartFound(DoorRun& run, VisitStart visit) {
    SessionState& state = run.state;
    run.dropFile = std::move(visit.dropFile);
    if (visit.aliasFromDropFile) {
        state.commandTail = visit.alias;
        state.lookupAlias = visit.alias;
        state.aliasFromDropFile = true;
    }
    if (visit.callerIndex != 0) {
        state.currentUserIndex = visit.callerIndex;
        state.callerFound = true;
    }
}

// A caller's visit keeps to the time the BBS gives him; the restart after
// an upgrade is still the SYSOP's maintenance at his console, which keeps
// none.
Visitor visitorOf(const DoorRun& run, const VisitRights& rights) {
    if (!rights.sysopStart) return Visitor::Caller;
    return run.state.restartAsSysop ? Visitor::SysopAtConsole : Visitor::Sysop;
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
    keepWhatTheStartFound(run, startVisit(run.con, run.config, run.table, state.lookupAlias,
                                          {.match = AliasMatch::Last, .namesTheCaller = !state.restartAsSysop}));
    if (state.restartAsSysop) state.commandTail = run.config.sysopPassword;

    const VisitRights rights = decideRights(run);
    admitVisitor(run.con, run.dropFile, visitorOf(run, rights));
    // Slot 101 fails here, before any file changes.
    if (!state.callerFound && !rights.sysopStart && !state.commandTail.empty())
        run.table.appendNewCaller(state.lookupAlias, run.config);
    state.sysopMode = rights.sysopMode;

    // An empty tail names nobody. Without SYSOP rights it owns no profile:
    // otherwise every caller a BBS starts without an alias could edit, and
    // delete, the last caller's profile. The viewer still opens on it.
    const bool nobody = state.commandTail.empty() && !state.sysopMode;
    if (state.currentUserIndex == 0 && !nobody) state.currentUserIndex = run.table.count();
    state.viewedIndex = nobody ? run.table.count() : state.currentUserIndex;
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

}  // namespace tavoril
