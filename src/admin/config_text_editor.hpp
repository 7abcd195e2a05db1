#pragma once
// The engine that runs one text setting's screen.

#include <string>

#include "admin/config_text_screens.hpp"
#include "terminal/console.hpp"
#include "data/door_config.hpp"

namespace tavoril {

// One asterisk per character: how the password is shown anywhere.
std::string asterisks(const std::string& secret);

// Runs the screen until the SYSOP keeps or confirms a value.
void editTextSetting(Console& con, DoorConfig& config, const TextSettingScreen& screen);

}  // namespace tavoril
