#pragma once
// The rows of a screen model as text, as the tests compare them.

#include <string>

#include "terminal/screen_model.hpp"

namespace tavoril {

// Row `row`'s bytes, trailing blanks removed.
inline std::string rowText(const ScreenModel& screen, int row) {
    std::string text;
    for (int c = 0; c < ScreenColumns; ++c) text += static_cast<char>(screen.cell(row, c).ch);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace tavoril
