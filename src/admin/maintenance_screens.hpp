#pragma once
// Pieces of screen the SYSOP's maintenance modes share, and the words of
// their results in the SYSOP's log.

#include <string>
#include <string_view>

#include "terminal/console.hpp"
#include "editors/editor_elements.hpp"

namespace tavoril {

// The screen header and under it the mode's title, such as
// " INSTALL TAVORIL ".
void showModeTitle(Console& con, std::string_view title);

// The mode's title, an empty line, the warning and "Are you
// ABSOLUTELY SURE you want to do this (Y/N)?", again until yes or no.
Answer askAbsolutelySure(Console& con, std::string_view title, std::string_view warning);

// "1 profile", "2 profiles".
std::string profileCount(long count);

}  // namespace tavoril
