#pragma once
// The bytes a program sends for a screen against the least an ANSI-BBS
// terminal needs to show it. The screen is what a terminal emulator shows
// once the bytes are in; the least is a clear and home, each row's bytes up
// to its last non-blank cell, CR LF between rows, and before each visible
// character whose colour differs from the terminal's the shortest SGR
// sequence that sets it, by the renderer's own rules: the first one from
// the colour the terminal had when the screen began, unknown at a
// program's start. A program's first screen needs the autowrap turned off
// too, and carries the question of the terminal's rows (a move to the
// bottom right and a cursor position request), which the screens measured
// before it was asked never had: `asked` counts it apart.
//
// A burst that clears the screen after drawing on it (a stand-by line, then
// the screen it stood for) is counted as the screens it draws, each with
// its own least.

#include <vterm.h>

#include <cstdint>
#include <optional>
#include <string>

#include "vterm_screen.hpp"

namespace tavoril::bench {

std::size_t leastBytes(const test::VtermScreen& screen, std::optional<std::uint8_t> pen);

struct ScreenCost {
    std::size_t sent = 0;
    std::size_t least = 0;
    std::size_t asked = 0;  // of `sent`, the question of the terminal's rows
    int screens = 0;
    // What the screen sent besides the question, to hold against the
    // figures of the programs that did not ask it.
    std::size_t drawn() const { return sent - asked; }
    double ratio() const { return least ? static_cast<double>(sent) / static_cast<double>(least) : 0; }
};

// The caller's terminal: every byte a program sends goes through it, in order.
class WireView {
public:
    WireView();
    ~WireView();
    WireView(const WireView&) = delete;
    WireView& operator=(const WireView&) = delete;

    ScreenCost account(const std::string& burst);
    const test::VtermScreen& screen() const { return screen_; }

private:
    void feed(std::string_view bytes);
    std::optional<std::uint8_t> pen() const;

    test::VtermScreen screen_;
    VTerm* penTerm_;  // the same bytes, read for the current SGR state
};

}  // namespace tavoril::bench
