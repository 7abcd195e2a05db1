#include "terminal/coloured_text.hpp"

namespace tavoril {

void printColoured(Console& con, std::span<const ColouredText> pieces, std::string_view value) {
    for (const ColouredText& piece : pieces) {
        if (piece.kind == ColouredText::Kind::LineEnd) {
            con.newLine();
            continue;
        }
        con.setColor(piece.color);
        con.print(piece.kind == ColouredText::Kind::Value ? value : piece.text);
    }
}

void printColoured(Console& con, std::initializer_list<ColouredText> pieces,
                   std::string_view value) {
    printColoured(con, std::span<const ColouredText>(pieces.begin(), pieces.size()), value);
}

void printLabelled(Console& con, std::string_view label, std::string_view value,
                   std::string_view tail) {
    printColoured(con, {{color::Green, label}, {color::LightCyan, value}, {color::Green, tail}});
}

void printLines(Console& con, int color, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) printColoured(con, {{color, line}, LineEnd});
}

}  // namespace tavoril
