#pragma once
// How one run's own changes go into the database file as other programs
// left it, when several nodes work on one folder. The rules, conflicts
// included, are written down in profile_merge.cpp.

#include <string>
#include <vector>

#include "data/profile_table.hpp"

namespace tavoril {

struct MergedDatabase {
    std::vector<ProfileRecord> profiles;  // the file to write, in order
    // For each slot 1..count of the run's table, the index its profile has
    // in `profiles` (0: gone). Entry 0 is unused.
    std::vector<int> newIndex;
    // A report for each field this save overwrote although another node
    // had changed it too.
    std::vector<std::string> conflicts;
};

// `current` is the file as it is now; `table` has its snapshot.
MergedDatabase mergeOwnChanges(const ProfileTable& table, const std::vector<ProfileRecord>& current);

}  // namespace tavoril
