#pragma once
// TAVUSERS.DAT: the count line, then 18 lines per profile, CR LF after each.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/loaded_profiles.hpp"

namespace tavoril {

struct DoorConfig;

inline constexpr const char* DatabaseFileName = "TAVUSERS.DAT";
inline constexpr int MaxProfiles = 100;
inline constexpr int DescriptionLines = 10;
inline constexpr int ProfileLines = 18;
// The longest value a caller may type: a one-line field, a description line.
inline constexpr std::size_t MaxFieldLength = 40;
inline constexpr std::size_t MaxDescriptionLength = 65;

// Literal texts stored in profile fields.
inline constexpr std::string_view Confidential = "< CONFIDENTIAL >";
inline constexpr std::string_view NoneGiven = "< NONE >";

struct ProfileRecord {
    std::string alias;
    std::string realName;
    std::string birthday;
    std::string gender;
    std::string education;
    std::string email;
    std::string webAddress;
    std::string occupation;
    std::array<std::string, DescriptionLines> description;

    // The 18 values in file order: the fields of profile_fields.hpp, then
    // the description.
    std::array<std::string*, ProfileLines> fields();
    std::array<const std::string*, ProfileLines> fields() const;

    bool operator==(const ProfileRecord&) const = default;
};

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

    // Any index outside 0..100 ends the program with error 9.
    ProfileRecord& operator[](long index);
    const ProfileRecord& operator[](long index) const;

    // The deletion: the profiles after `index` move down a place each; the
    // old last slot stays as it was, beyond the count.
    void remove(int index);
};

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

// The slot counts as a profile this run made.
void createCallerRecord(ProfileTable& table, long index, std::string_view alias,
                        const DoorConfig& config);

}  // namespace tavoril
