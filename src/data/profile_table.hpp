#pragma once
// TAVUSERS.DAT read into the table of a run: the count line, then 18 lines
// per profile, CR LF after each.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/loaded_profiles.hpp"
#include "data/profile_identities.hpp"
#include "data/profile_record.hpp"

namespace tavoril {

struct DoorConfig;

inline constexpr const char* DatabaseFileName = "TAVUSERS.DAT";
inline constexpr int MaxProfiles = 100;

enum class AliasMatch {
    Last,   // read every profile; the last one with the alias is the caller's
    First,  // stop reading at the first profile with the alias
};

// For each slot 0..100, when this run's caller or SYSOP confirmed each
// field he changed (0: not in this run). Most runs confirm nothing, so the
// table of moments is made only when one is stamped.
class ConfirmedHere {
public:
    // Made, all zero, if it was not.
    FieldTimes& operator[](std::size_t slot);
    // All zero where nothing was stamped.
    const FieldTimes& operator[](std::size_t slot) const;
    // The slot's moments all zero again.
    void forget(std::size_t slot);
    void forgetAll() { times_.reset(); }

private:
    std::unique_ptr<std::array<FieldTimes, MaxProfiles + 1>> times_;
};

struct ProfileTable {
    int count = 0;

    // The profiles as this run loaded them, in file order, and for each
    // slot the place its profile had there (0: made by this run). A save
    // takes this run's own changes from them. A table that never came from
    // the file has no snapshot, and its save replaces the file.
    std::optional<LoadedProfiles> asLoaded;
    std::array<int, MaxProfiles + 1> origin{};
    // A change made any other way than in an editor (an import) counts as
    // confirmed when it is saved.
    ConfirmedHere confirmedHere;
    // The record createCallerRecord makes, but for its alias: what a new
    // profile of this run held before anyone changed it, should another
    // run have made the same caller's profile meanwhile (profile_merge).
    std::optional<ProfileRecord> newRecord;

    // Any index outside 0..100 ends the program with error 9
    // (checkProfileIndex).
    ProfileRecord& operator[](long index);
    const ProfileRecord& operator[](long index) const;

    // The place of the slot's profile in asLoaded, from 1; 0 for one this
    // run made.
    int loadedPlace(long index) const;
    // The slot holds its profile as loaded, never looked at since.
    bool untouched(long index) const;

    // Each field of the slot that differs from `before` was confirmed at
    // `at`.
    void confirmChanges(long index, const ProfileRecord& before, ConfirmedAt at);
    // When each field of the slot was confirmed in this run; `unstamped`
    // for those it never stamped.
    FieldTimes confirmedTimes(long index, ConfirmedAt unstamped) const;

    // The deletion: the profiles after `index` move down a place each; the
    // old last slot stays as it was, beyond the count.
    void remove(int index);

    // The profiles as the file holds them, loaded or just saved, become
    // the table's: the count, each in its own place, and what the next
    // save merges from. A slot already made is overwritten in place, so
    // that no one holding it is left with a dangling record.
    void takeLoaded(LoadedProfiles profiles);

private:
    ProfileRecord& slot(long index) const;

    // Slots 0..100; slot 0 never holds a profile. Each is made when it is
    // first used, a loaded profile from asLoaded, so that a start builds
    // the one profile it shows and not all of them.
    mutable std::array<std::unique_ptr<ProfileRecord>, MaxProfiles + 1> slots_;
};

// Ends the program with error 9 for an index outside 0..100.
void checkProfileIndex(long index);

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
