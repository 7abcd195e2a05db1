#pragma once
// The eight one-line fields of a profile in the order of TAVUSERS.DAT, with
// their names, what a new record holds in each and how the files from outside name and
// carry them: the import's keywords and the oldest versions' records.

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "data/door_config.hpp"
#include "data/profile_record.hpp"

namespace tavoril {

// What a new record holds: a setting of the configuration, or else a fixed
// text. The alias has neither; whoever makes the record gives it.
struct NewValue {
    std::string_view text;
    std::string DoorConfig::*setting = nullptr;
};

struct ProfileField {
    std::string ProfileRecord::*member;
    std::string_view name;       // in the reports of a save
    NewValue newValue;
    std::string_view keyword;    // in NEWUSER.DAT
    bool keywordCapitals;        // the import stores the value in capitals
    std::size_t importLength;    // an imported new profile keeps this much; 0: all
    bool inSixteenLineRecords;   // USERS.DAT of 0.1 to 0.3 holds it
};

inline constexpr ProfileField ProfileFields[] = {
    {&ProfileRecord::alias, "alias", {}, "ALIAS", true, 0, true},
    {&ProfileRecord::realName, "real name", {Confidential}, "REALNAME", true, MaxFieldLength, true},
    {&ProfileRecord::birthday, "birthday", {{}, &DoorConfig::defaultBirthday}, "BIRTHDAY", false, 20, true},
    {&ProfileRecord::gender, "gender", {{}, &DoorConfig::defaultGender}, "GENDER", false, 0, true},
    {&ProfileRecord::education, "education", {{}, &DoorConfig::defaultEducation}, "EDUCATION", false, MaxFieldLength,
     true},
    {&ProfileRecord::email, "e-mail", {NoneGiven}, "EMAIL", false, MaxFieldLength, false},
    {&ProfileRecord::webAddress, "web site", {NoneGiven}, "URL", false, MaxFieldLength, false},
    {&ProfileRecord::occupation, "occupation", {{}, &DoorConfig::defaultOccupation}, "OCCUPATION", false,
     MaxFieldLength, true},
};

static_assert(std::size(ProfileFields) + DescriptionLines == ProfileLines);

// The 18 lines of a profile in file order: the fields above, then the
// description.
std::array<std::string*, ProfileLines> profileLines(ProfileRecord& record);
std::array<const std::string*, ProfileLines> profileLines(const ProfileRecord& record);

inline std::string newValueOf(const ProfileField& field, const DoorConfig& config) {
    const NewValue& value = field.newValue;
    return value.setting != nullptr ? config.*value.setting : std::string(value.text);
}

}  // namespace tavoril
