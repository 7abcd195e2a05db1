#pragma once
// How one run's own changes go into the database file as other programs
// left it, when several nodes work on one folder. The rules, conflicts
// included, are written down in profile_merge.cpp.

#include <string>
#include <vector>

#include "data/profile_identities.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

// The database file at one moment: its profiles and, for each, what the
// identities file says of it.
struct DatabaseNow {
    std::vector<ProfileRecord> profiles;
    std::vector<ProfileHistory> histories;
};

struct MergedDatabase {
    std::vector<ProfileRecord> profiles;  // the file to write, in order
    // For each of them, its identity (0: one the save names afresh) and
    // when its fields were confirmed.
    std::vector<ProfileHistory> histories;
    // For each slot 1..count of the run's table, the index its profile has
    // in `profiles` (0: gone). Entry 0 is unused.
    std::vector<int> newIndex;
    // A report for each field this save took from one side although the
    // other had changed it too, and for each profile it did not bring back.
    std::vector<std::string> conflicts;
};

// `current` is the file as it is now; `table` has its snapshot. A change
// of this run that was never stamped (confirmedHere) counts as confirmed
// at `savedAt`.
MergedDatabase mergeOwnChanges(const ProfileTable& table, const DatabaseNow& current, ConfirmedAt savedAt);

}  // namespace tavoril
