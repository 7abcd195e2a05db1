#pragma once
// TAVUSERS.DAT written: a run's table saved into the file as other programs
// left it, and the file made anew.

#include <functional>
#include <vector>

#include "data/profile_record.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

// The file made anew of `profiles` alone, without a turn at the folder:
// what the save writes in its turn, and the installer's sample.
// `lineWritten` runs after each line, where the installer shows its mark.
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
// applied to it (profile_merge.hpp). The table then holds what was written
// and the result gives, for each slot 1..count it had, the profile's new
// index (0: gone). A table that was never loaded replaces the file. Each
// field it overwrote although another node had changed it is reported
// (logNotice), before the progress marks.
std::vector<int> saveDatabase(ProfileTable& table, const SaveProgress& progress = {});

// Ends the program with the save's own report (75 for a folder it may not
// write) when the database could not be saved; at start, so that nobody
// answers questions whose answers are then lost. Writes nothing.
void checkDataFolder();

}  // namespace tavoril
