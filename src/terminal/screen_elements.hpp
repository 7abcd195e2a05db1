#pragma once
// Pieces of screen both programs share.

#include <span>
#include <string>
#include <string_view>

#include "terminal/coloured_text.hpp"
#include "terminal/console.hpp"

namespace tavoril {

inline constexpr std::string_view ProductLine = "Tavoril 1.0a";

// A line of n hyphens (34, 76 or 77 on the screens).
std::string hyphens(int n);

// The two programs draw their headers and title bars alike and differ only
// in how the product name is written.
void drawScreenHeader(Console& con, std::span<const ColouredText> product,
                      std::string_view notice);
void drawTitleBar(Console& con, std::span<const ColouredText> product,
                  std::string_view subtitle);

// Clear; "Tavoril 1.0a" and the notice line in 14; 34 hyphens in 4.
void showScreenHeader(Console& con);
// Clear; "Tavoril 1.0a -- subtitle"; 77 hyphens in 4.
void showTitleBar(Console& con, std::string_view subtitle);
// Under a header: the title in 2, 34 hyphens in 4.
void showHeadingTitle(Console& con, std::string_view title);
// "[key] ", the brackets in 14 and the key in 10: how a menu shows its keys.
void showMenuKey(Console& con, char key);
// "Press <ENTER> to continue." and nothing but Enter goes on.
void waitForEnter(Console& con);

}  // namespace tavoril
