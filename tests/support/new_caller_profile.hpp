#pragma once
// The profile a new caller gets from the test configuration's defaults
// (birthday aside, which the tests set apart), written out from the
// system's texts.

#include <string>
#include <utility>

#include "data/profile_record.hpp"

namespace tavoril::test {

inline ProfileRecord newCallerProfile(std::string alias, std::string birthday) {
    ProfileRecord made{.alias = std::move(alias),
                       .realName = "< CONFIDENTIAL >",
                       .birthday = std::move(birthday),
                       .gender = "< UNDISCLOSED >",
                       .education = "High School Graduate",
                       .email = "< NONE >",
                       .webAddress = "< NONE >",
                       .occupation = " ",
                       .description = {}};
    made.description.fill(" ");
    return made;
}

}  // namespace tavoril::test
