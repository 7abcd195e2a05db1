#pragma once
// Pieces of screen both programs share.

#include <string_view>

#include "common/console.hpp"

namespace tavoril {

inline constexpr std::string_view ProductLine = "Tavoril 1.0a";

// A line of n hyphens (34, 76 or 77 on the screens).
std::string hyphens(int n);

// Clear; "Tavoril 1.0a" and the notice line in 14; 34 hyphens in 4; leaves 2.
void showScreenHeader(Console& con);
// Clear; "Tavoril 1.0a -- subtitle"; 77 hyphens in 4, which stays set.
void showTitleBar(Console& con, std::string_view subtitle);
// "Press <ENTER> to continue." and nothing but Enter goes on.
void waitForEnter(Console& con);

}  // namespace tavoril
