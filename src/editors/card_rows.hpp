#pragma once
// The nine rows of the profile card, top to bottom, as the viewer, the
// deletion screen, the create flow and the edit menu show a profile: a
// label, the stored value and a tail after it, the way every screen shows
// a stored value (printLabelled). Row n is the edit menu's key n; its
// editor is in field_rows.hpp.

#include <iterator>
#include <string>
#include <string_view>

#include "data/profile_record.hpp"

namespace tavoril {

struct CardRow {
    std::string_view label;
    const std::string ProfileRecord::*value;
    std::string_view tail;  // empty: none
};

inline constexpr CardRow CardRows[] = {
    {"User: ", &ProfileRecord::alias, {}},
    {"Real Name: ", &ProfileRecord::realName, {}},
    {"Email Address: ", &ProfileRecord::email, {}},
    {"WWW Site Address: ", &ProfileRecord::webAddress, {}},
    {"Birthday: ", &ProfileRecord::birthday, {}},
    {"Gender: ", &ProfileRecord::gender, {}},
    {"Education: ", &ProfileRecord::education, {}},
    {"Occupation: ", &ProfileRecord::occupation, {}},
    {"About ", &ProfileRecord::alias, ":"},
};

// Each row's key is one digit.
static_assert(std::size(CardRows) <= 9);

}  // namespace tavoril
