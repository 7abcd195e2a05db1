#include "door/delete_profile.hpp"

#include "run/failure_log.hpp"
#include "terminal/screen_elements.hpp"
#include "door/viewer_rights.hpp"
#include "editors/editor_elements.hpp"
#include "editors/profile_card.hpp"

namespace tavoril {

namespace {

// Anything but a yes or a no shows the whole screen again.
bool confirmDeletion(DoorRun& run) {
    return askUntilYesOrNo([&] {
               run.state.redrawViewer = true;
               showTitleBar(run.con, "Delete Profile");
               showProfileCard(run.con, run.table, run.state.viewedIndex);
               return askYesNo(run.con, "Are you ABSOLUTELY SURE you want to delete this profile (");
           }) == Answer::Yes;
}

// The SYSOP keeps his own profile wherever it has moved to; once it is
// gone he owns none, so a later new profile cannot land on somebody else's.
// A caller without SYSOP rights can only have deleted his own.
void settleOwnProfile(SessionState& state, int deleted) {
    if (!state.sysopMode || deleted == state.currentUserIndex) {
        state.currentUserIndex = 0;
    } else if (deleted < state.currentUserIndex) {
        state.currentUserIndex -= 1;
    }
}

const char* deletedBy(const DoorRun& run, int deleted) {
    return !run.state.sysopMode || ownedByTheCaller(run, deleted) ? "its owner" : "the SYSOP";
}

}  // namespace

void deleteProfile(DoorRun& run) {
    if (!confirmDeletion(run)) return;
    if (run.table.count() == 1) return;
    SessionState& state = run.state;
    const int deleted = state.viewedIndex;
    const std::string event = "Profile \"" + run.table[deleted].alias + "\" deleted by " + deletedBy(run, deleted);
    run.table.remove(deleted);
    logEvent(event);
    if (state.viewedIndex > run.table.count()) state.viewedIndex = run.table.count();
    settleOwnProfile(state, deleted);
}

}  // namespace tavoril
