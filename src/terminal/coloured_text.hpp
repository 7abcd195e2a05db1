#pragma once
// A line of a screen as it is drawn: runs of text, each in its own colour,
// with line ends and a slot for the value the line shows.

#include <initializer_list>
#include <span>
#include <string_view>

#include "terminal/console.hpp"

namespace tavoril {

struct ColouredText {
    enum class Kind { Text, LineEnd, Value };
    int color = color::LightGrey;
    std::string_view text;
    Kind kind = Kind::Text;
};

inline constexpr ColouredText LineEnd{color::LightGrey, {}, ColouredText::Kind::LineEnd};

// Where the value given to printColoured goes: in 11, as every screen shows
// a stored value.
inline constexpr ColouredText ValueSlot{color::LightCyan, {}, ColouredText::Kind::Value};

// A line end leaves the colour as it is. The last run's colour stays set,
// and only what has no colour of its own is drawn in it: the progress
// marks that follow a line, and a failure report.
void printColoured(Console& con, std::span<const ColouredText> pieces,
                   std::string_view value = {});
void printColoured(Console& con, std::initializer_list<ColouredText> pieces,
                   std::string_view value = {});

// How a screen shows a stored value: the label in 2, the value in 11, the
// tail in 2.
void printLabelled(Console& con, std::string_view label, std::string_view value,
                   std::string_view tail = {});

// Each text, then a line end, all in `color`.
void printLines(Console& con, int color, std::initializer_list<std::string_view> lines);

}  // namespace tavoril
