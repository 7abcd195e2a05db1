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

// Where the value given to printColoured goes, in the colour every screen
// shows a stored value in.
inline constexpr ColouredText ValueSlot{color::LightCyan, {}, ColouredText::Kind::Value};

// A line end leaves the colour as it is. The last run's colour stays set,
// and only what has no colour of its own is drawn in it: the progress
// marks that follow a line, and a failure report.
void printColoured(Console& con, std::span<const ColouredText> pieces,
                   std::string_view value = {});
void printColoured(Console& con, std::initializer_list<ColouredText> pieces,
                   std::string_view value = {});

// How every screen shows a stored value: after its label, before its tail.
void printLabelled(Console& con, std::string_view label, std::string_view value,
                   std::string_view tail = {});

// Each text, then a line end, all in `color`.
void printLines(Console& con, int color, std::initializer_list<std::string_view> lines);

}  // namespace tavoril
