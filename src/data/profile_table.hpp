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

// The profiles of a run in slots 1 to count(); slot 0 never holds one.
class ProfileTable {
public:
    int count() const { return count_; }

    // Any index outside 0..100 ends the program with error 9
    // (checkProfileIndex).
    ProfileRecord& operator[](long index);
    const ProfileRecord& operator[](long index) const;

    // A profile this run makes, in the slot after the last: its index. With
    // 100 profiles in the table the 101st fails (9), the table as it was.
    int append(const ProfileRecord& profile);
    // A new caller's profile, appended as append does: his alias and, in
    // every other field, what a new record holds (profile_fields.hpp). It
    // is also what the save takes for a new profile of this run before
    // anyone changed it (newRecord).
    int appendNewCaller(std::string_view alias, const DoorConfig& config);

    // The profiles as this run loaded them, in file order: a save takes
    // this run's own changes from them. None for a table that never came
    // from the file, whose save replaces the file.
    const LoadedProfiles* asLoaded() const { return asLoaded_ ? &*asLoaded_ : nullptr; }
    // The record appendNewCaller last made, but for its alias: what a new
    // profile of this run held before anyone changed it, should another
    // run have made the same caller's profile meanwhile (profile_merge).
    const std::optional<ProfileRecord>& newRecord() const { return newRecord_; }

    // The place of the slot's profile in asLoaded, from 1; 0 for one this
    // run made.
    int loadedPlace(long index) const;
    // The slot holds its profile as loaded, never looked at since.
    bool untouched(long index) const;

    // Each field of the slot that differs from `before` was confirmed at
    // `at`, by this run's caller or SYSOP. A change made any other way (an
    // import) counts as confirmed when it is saved.
    void confirmChanges(long index, const ProfileRecord& before, ConfirmedAt at);
    // Field `field` (in the order of profile_identities.hpp) of the slot was
    // confirmed at `at`.
    void confirmField(long index, std::size_t field, ConfirmedAt at);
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

    int count_ = 0;
    std::optional<LoadedProfiles> asLoaded_;
    // For each slot the place its profile had in asLoaded_, from 1 (0: made
    // by this run).
    std::array<int, MaxProfiles + 1> origin_{};
    // For each slot, when each field was confirmed in this run (0: not).
    ConfirmedHere confirmedHere_;
    std::optional<ProfileRecord> newRecord_;
    // Slots 0..100. Each is made when it is first used, a loaded profile
    // from asLoaded_, so that a start builds the one profile it shows and
    // not all of them.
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

}  // namespace tavoril
