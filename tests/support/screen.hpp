#pragma once
// A console on an in-memory caller for screen tests: type the keys, run a
// program path until it waits past the script, then read the screen.

#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/failure.hpp"
#include "memory_terminal.hpp"

namespace tavoril::test {

struct ScreenRun {
    explicit ScreenRun(std::vector<std::string> arguments = {}, std::string date = "12-22-2026")
        : con(terminal, std::move(date), std::move(arguments)) {}

    // Runs body; a wait for a key past the typed script ends it there.
    // Returns true when body returned by itself.
    template <class Body>
    bool run(Body&& body) {
        try {
            body();
            con.flush();
            return true;
        } catch (const CallerGone&) {
            return false;
        }
    }

    void type(std::string bytes) { terminal.type(std::move(bytes)); }
    // Row r (0..24) as text, trailing blanks removed.
    std::string row(int r) const { return con.screen().rowText(r); }
    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        for (int r = 0; r < ScreenRows; ++r) all.push_back(row(r));
        return all;
    }
    int colorAt(int r, int c) const { return con.screen().cell(r, c).color; }

    MemoryTerminal terminal;
    Console con;
};

}  // namespace tavoril::test
