#pragma once
// A line of the door's screens as it is drawn: runs of text, each in its
// own colour.

#include <initializer_list>
#include <string_view>

#include "common/console.hpp"

namespace tavoril {

struct ColouredText {
    int color;
    std::string_view text;
};

inline void printColoured(Console& con, std::initializer_list<ColouredText> pieces) {
    for (const ColouredText& piece : pieces) {
        con.setColor(piece.color);
        con.print(piece.text);
    }
}

}  // namespace tavoril
