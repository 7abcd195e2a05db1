#pragma once
// A profile as the viewer, the deletion screen, the create flow and the edit
// menu show it.

#include "terminal/console.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

enum class FieldKeys {
    None,      // the card
    Numbered,  // the edit menu: each field row starts with its key "[n] "
};

// The nine field rows, the ten description lines and 76 hyphens.
void showProfileLines(Console& con, const ProfileRecord& record, FieldKeys keys);

// The ten description lines and 76 hyphens.
void showDescriptionLines(Console& con, const std::array<std::string, DescriptionLines>& lines);

// The card of the profile in slot index.
void showProfileCard(Console& con, const ProfileTable& table, int index);

}  // namespace tavoril
