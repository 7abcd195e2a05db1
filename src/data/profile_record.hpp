#pragma once
// One profile: its eight one-line fields and its ten lines of description,
// the 18 lines it has in TAVUSERS.DAT (profile_fields.hpp gives their order).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavoril {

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

    bool operator==(const ProfileRecord&) const = default;
};

}  // namespace tavoril
