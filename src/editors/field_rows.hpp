#pragma once
// The editor of each row of the profile card (card_rows.hpp), in its
// order: row n is the edit menu's key n, and the create flow runs the
// editors in this order.

#include <iterator>

#include "editors/birthday_editor.hpp"
#include "editors/card_rows.hpp"
#include "editors/description_editor.hpp"
#include "editors/editor_context.hpp"
#include "editors/gender_editor.hpp"
#include "editors/real_name_editor.hpp"
#include "editors/text_editors.hpp"

namespace tavoril {

using FieldEditor = void (*)(EditorContext&);

struct FieldRow {
    FieldEditor editor;  // the door's
    FieldEditor asked;   // how the questionnaire asks a new caller; null: not asked
};

// The alias comes with the call, so the questionnaire does not ask for it;
// it takes the description at once as ten new lines.
inline constexpr FieldRow FieldRows[] = {
    {editAlias, nullptr},
    {editRealName, editRealName},
    {editEmail, editEmail},
    {editWebAddress, editWebAddress},
    {editBirthday, editBirthday},
    {editGender, editGender},
    {editEducation, editEducation},
    {editOccupation, editOccupation},
    {editDescription, askDescription},
};

static_assert(std::size(FieldRows) == std::size(CardRows));

}  // namespace tavoril
