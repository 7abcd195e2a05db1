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

// Clear; "Tavoril 1.0a", the notice line and 34 hyphens.
void showScreenHeader(Console& con);
// Clear; "Tavoril 1.0a -- subtitle" and 77 hyphens.
void showTitleBar(Console& con, std::string_view subtitle);
// Under a header: the title and 34 hyphens.
void showHeadingTitle(Console& con, std::string_view title);
// "[key] ": how a menu shows its keys.
void showMenuKey(Console& con, char key);
// "Press <ENTER> to continue." and nothing but Enter goes on.
void waitForEnter(Console& con);

}  // namespace tavoril
