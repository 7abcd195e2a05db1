#pragma once
// The data the benchmarks and the whole-process measures run on: a full
// database of 100 lived-in profiles, a configuration and a drop file as a
// host writes them, and a NEWUSER.DAT at the size limit of the import.

#include <string>
#include <vector>

#include "data/profile_table.hpp"

namespace tavoril::bench {

// The alias the visits are made as: profile 1 of the sample database.
inline const std::string CallerAlias = "ROVER";

// `count` profiles with filled-in fields of varied length; every third one
// shows its real name, so the user list holds both kinds of entry.
std::vector<ProfileRecord> sampleProfiles(int count = MaxProfiles);

// TAVUSERS.DAT holding the profiles.
std::string databaseBytes(const std::vector<ProfileRecord>& profiles);
// TAVORIL.CFG with the drop file at `dropFilePath` and deletion allowed.
std::string configBytes(const std::string& dropFilePath);
// DOOR.SYS of a plain caller (security level 30).
std::string dropFileBytes();

// NEWUSER.DAT lines: `entries` complete profiles, the rest of the
// `lines` lines filler text between them.
std::vector<std::string> newUserLines(int lines = 4999, int entries = 10);

}  // namespace tavoril::bench
