#pragma once
// TAVUSERS.DAT written, with its identities (profile_identities.hpp): a
// run's table saved into the file as other programs left it, and the file
// made anew.

#include <functional>
#include <vector>

#include "data/profile_record.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

// The file made anew of `profiles` alone, each with a new identity,
// without a turn at the folder: the installer's sample. `lineWritten`
// runs after each line of TAVUSERS.DAT, where the installer shows its
// mark.
void writeProfiles(const std::vector<ProfileRecord>& profiles,
                   const std::function<void()>& lineWritten = {});

// What a save shows of its progress, each part optional: `waiting` runs
// before the save waits its turn at the file; once it has let go of it,
// `profileWritten` runs once for each profile written and `done` after
// the last.
struct SaveProgress {
    std::function<void()> waiting;
    std::function<void()> profileWritten;
    std::function<void()> done;
};

// Writes this run's table into the file as the file is now: unchanged
// since the load, the file becomes profiles 1..count; changed by another
// program meanwhile, this run's own edits, deletions and new profiles are
// applied to it (profile_merge.hpp). Where that leaves the file as it is,
// byte for byte, nothing is written, and the marks show all the same.
// The table then holds what was written and the result gives, for each
// slot 1..count it had, the profile's new index (0: gone). A table that
// was never loaded replaces the file. Each field it took from one side
// although the other had changed it too, and each profile it did not
// bring back, is reported (logNotice), before the progress marks.
std::vector<int> saveDatabase(ProfileTable& table, const SaveProgress& progress = {});

// Ends the program with the save's own report (75 for a folder it may not
// write) when the database could not be saved; at start, so that nobody
// answers questions whose answers are then lost. Writes nothing.
void checkDataFolder();

}  // namespace tavoril
