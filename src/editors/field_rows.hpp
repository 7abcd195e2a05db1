#pragma once
// The nine rows of the profile card and the edit menu, top to bottom: row n
// is the menu's key n, and the create flow runs the editors in this order.

#include <iterator>
#include <string>
#include <string_view>

#include "editors/birthday_editor.hpp"
#include "editors/description_editor.hpp"
#include "editors/editor_context.hpp"
#include "editors/gender_editor.hpp"
#include "editors/real_name_editor.hpp"
#include "editors/text_editors.hpp"

namespace tavoril {

using FieldEditor = void (*)(EditorContext&);

struct FieldRow {
    std::string_view label;  // in 2
    const std::string ProfileRecord::*value;  // in 11
    std::string_view tail;   // in 2 after the value; empty: none
    FieldEditor editor;      // the door's
    FieldEditor asked;       // how the questionnaire asks a new caller; null: not asked
};

// The alias comes with the call, so the questionnaire does not ask for it;
// it takes the description at once as ten new lines.
inline constexpr FieldRow FieldRows[] = {
    {"User: ", &ProfileRecord::alias, {}, editAlias, nullptr},
    {"Real Name: ", &ProfileRecord::realName, {}, editRealName, editRealName},
    {"Email Address: ", &ProfileRecord::email, {}, editEmail, editEmail},
    {"WWW Site Address: ", &ProfileRecord::webAddress, {}, editWebAddress, editWebAddress},
    {"Birthday: ", &ProfileRecord::birthday, {}, editBirthday, editBirthday},
    {"Gender: ", &ProfileRecord::gender, {}, editGender, editGender},
    {"Education: ", &ProfileRecord::education, {}, editEducation, editEducation},
    {"Occupation: ", &ProfileRecord::occupation, {}, editOccupation, editOccupation},
    {"About ", &ProfileRecord::alias, ":", editDescription, askDescription},
};

// Each row's key is one digit.
static_assert(std::size(FieldRows) <= 9);

}  // namespace tavoril
