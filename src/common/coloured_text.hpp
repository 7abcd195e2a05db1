#pragma once
// A line of a screen as it is drawn: runs of text, each in its own colour.

#include <initializer_list>
#include <span>
#include <string_view>

#include "common/console.hpp"

namespace tavoril {

struct ColouredText {
    int color;
    std::string_view text;
};

inline void printColoured(Console& con, std::span<const ColouredText> pieces) {
    for (const ColouredText& piece : pieces) {
        con.setColor(piece.color);
        con.print(piece.text);
    }
}

inline void printColoured(Console& con, std::initializer_list<ColouredText> pieces) {
    printColoured(con, std::span<const ColouredText>(pieces.begin(), pieces.size()));
}

}  // namespace tavoril
