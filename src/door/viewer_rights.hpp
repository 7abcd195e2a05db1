#pragma once
// Who may edit and delete the profile on the viewer screen.

#include "door/session_state.hpp"

namespace tavoril {

// The profile shown is the caller's own. An empty table holds nothing of
// anybody's, so nothing in it can be edited or deleted.
inline bool viewingOwnProfile(const DoorRun& run) {
    return run.table.count() > 0 && run.state.viewedIndex == run.state.currentUserIndex;
}

// Whose work the SYSOP's log calls a change: the caller's own profile is
// the one he holds under the alias his tail names. What a password start or
// an upgrade's restart holds as its own is only the last profile, somebody
// else's.
inline bool ownedByTheCaller(const DoorRun& run, int index) {
    return index == run.state.currentUserIndex && run.table[index].alias == run.state.lookupAlias;
}

inline bool mayEditViewed(const DoorRun& run) {
    return (run.state.sysopMode && run.table.count() > 0) || viewingOwnProfile(run);
}

inline bool mayDeleteViewed(const DoorRun& run) {
    if (run.state.sysopMode) return run.table.count() > 0;
    return viewingOwnProfile(run) && run.config.usersAllowedToDelete == "YES";
}

}  // namespace tavoril
