#pragma once
// TAVUSERS.DAT: the count line, then 18 lines per profile, CR LF after each.

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace tavoril {

class Console;
struct DoorConfig;

inline constexpr const char* DatabaseFileName = "TAVUSERS.DAT";
inline constexpr int MaxProfiles = 100;
inline constexpr int DescriptionLines = 10;
inline constexpr int ProfileLines = 18;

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

    // The 18 values in file order.
    std::array<std::string*, ProfileLines> fields();
    std::array<const std::string*, ProfileLines> fields() const;
};

struct ProfileTable {
    // Slots 0..100; slot 0 never holds a profile.
    std::array<ProfileRecord, MaxProfiles + 1> profiles;
    int count = 0;

    // Any index outside 0..100 ends the program with error 9.
    ProfileRecord& operator[](long index);
    const ProfileRecord& operator[](long index) const;
};

enum class AliasMatch {
    Last,   // read every profile; the last one with the alias is the caller's
    First,  // stop reading at the first profile with the alias
};

// Fills `table` from the file and returns the index of the profile whose
// alias equals lookupAlias (0 when none does). `afterFields` runs for each
// profile between its eight field lines and its description, where the
// import shows its progress mark.
int loadDatabase(ProfileTable& table, std::string_view lookupAlias,
                 AliasMatch match = AliasMatch::Last,
                 const std::function<void()>& afterFields = {});

// Rewrites the file from profiles 1..count. With a console, ". " is shown
// for each profile and two line ends after the last; without, nothing.
void saveDatabase(const ProfileTable& table, Console* progress);

void createCallerRecord(ProfileTable& table, long index, std::string_view alias,
                        const DoorConfig& config);

}  // namespace tavoril
