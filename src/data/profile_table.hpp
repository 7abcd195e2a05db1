#pragma once
// TAVUSERS.DAT read into the table of a run: the count line, then 18 lines
// per profile, CR LF after each.

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "data/loaded_profiles.hpp"
#include "data/profile_record.hpp"

namespace tavoril {

struct DoorConfig;

inline constexpr const char* DatabaseFileName = "TAVUSERS.DAT";
inline constexpr int MaxProfiles = 100;

struct ProfileTable {
    // Slots 0..100; slot 0 never holds a profile. On the heap: the 58 kB
    // of records are no part of any stack frame that holds a table.
    std::vector<ProfileRecord> profiles = std::vector<ProfileRecord>(MaxProfiles + 1);
    int count = 0;

    // The profiles as this run loaded them, in file order, and for each
    // slot the place its profile had there (0: made by this run). A save
    // takes this run's own changes from them. A table that never came from
    // the file has no snapshot, and its save replaces the file.
    std::optional<LoadedProfiles> asLoaded;
    std::array<int, MaxProfiles + 1> origin{};

    // Any index outside 0..100 ends the program with error 9
    // (checkProfileIndex).
    ProfileRecord& operator[](long index);
    const ProfileRecord& operator[](long index) const;

    // The deletion: the profiles after `index` move down a place each; the
    // old last slot stays as it was, beyond the count.
    void remove(int index);

    // What the next save merges from: the profiles as they are now, each
    // in its own place.
    void rememberAsLoaded();
};

// Ends the program with error 9 for an index outside 0..100.
void checkProfileIndex(long index);

enum class AliasMatch {
    Last,   // read every profile; the last one with the alias is the caller's
    First,  // stop reading at the first profile with the alias
};

// Fills `table` from the file and returns the index of the profile whose
// alias equals lookupAlias (0 when none does). A count line that is not a
// whole number alone on its line fails with 62, as a missing one does. `afterFields` runs for each
// profile between its eight field lines and its description, where the
// import shows its progress mark.
int loadDatabase(ProfileTable& table, std::string_view lookupAlias,
                 AliasMatch match = AliasMatch::Last,
                 const std::function<void()>& afterFields = {});

// The slot counts as a profile this run made.
void createCallerRecord(ProfileTable& table, long index, std::string_view alias,
                        const DoorConfig& config);

}  // namespace tavoril
