#pragma once
// The screens that change one text setting of the configuration. All seven
// work the same way and differ only in their texts and limits, so they are
// one table for one engine (config_text_editor.hpp).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "terminal/coloured_text.hpp"
#include "data/door_config.hpp"

namespace tavoril {

struct TextSettingScreen {
    std::string title;                     // printed in green under the header
    // The value slot shows the setting, as asterisks for the password.
    std::vector<ColouredText> description;  // ends with the value and a line end
    std::vector<ColouredText> prompt;       // before the typed value
    std::size_t limit = 40;
    std::string tooLong;                   // the refusal of an over-long value
    std::string confirmation;              // over the new value
    bool secret = false;                   // never show the value itself
    std::string DoorConfig::*setting = nullptr;
};

// Settings 1 to 7 of the summary screen, in its order.
const std::array<TextSettingScreen, 7>& textSettingScreens();

}  // namespace tavoril
