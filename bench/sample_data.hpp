#pragma once
// The data the benchmarks and the whole-process measures run on: a full
// database of 100 lived-in profiles or of 100 at full length, a
// configuration and a drop file as a host writes them, and a NEWUSER.DAT
// at the size limit of the import.

#include <string>
#include <vector>

#include "data/profile_table.hpp"

namespace tavoril::bench {

// The alias the visits are made as: profile 1 of the lived-in profiles.
inline const std::string CallerAlias = "ROVER";
// ... and of the full-length ones, 40 characters like every alias there.
inline const std::string LongCallerAlias = "ROVER OF THE LONGEST ALIASES ON THE BOAR";

// `count` profiles as callers fill them in: fields of varied length, most
// of the ten lines about the caller written and none longer than 65
// characters; every third one shows its real name, so the user list holds
// both kinds of entry.
std::vector<ProfileRecord> livedInProfiles(int count = MaxProfiles);
// `count` profiles with every field at its limit: 40 characters in each of
// the eight fields (a default setting may fill the birthday and the gender
// that far), 65 in each of the ten lines.
std::vector<ProfileRecord> fullLengthProfiles(int count = MaxProfiles);

// TAVUSERS.DAT holding the profiles.
std::string databaseBytes(const std::vector<ProfileRecord>& profiles);
// TAVUSERS.IDS naming each of them, as a save of the programs leaves it.
std::string identitiesBytes(const std::vector<ProfileRecord>& profiles);
// TAVORIL.CFG with the drop file at `dropFilePath` and deletion allowed.
std::string configBytes(const std::string& dropFilePath);
// DOOR.SYS of a plain caller (security level 30).
std::string dropFileBytes();

// NEWUSER.DAT lines: `entries` complete profiles, the rest of the
// `lines` lines filler text between them.
std::vector<std::string> newUserLines(int lines = 4999, int entries = 10);

}  // namespace tavoril::bench
