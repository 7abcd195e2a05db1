#pragma once
// A console on an in-memory caller for screen tests: type the keys, run a
// program path until it waits past the script, then read the screen. With
// TAVORIL_TEST_LINE=telnet in the environment the console is on a telnet
// line over that caller (TelnetTerminal), as on a caller's own socket.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory_terminal.hpp"
#include "model_rows.hpp"
#include "row_shows.hpp"
#include "terminal/caller_gone.hpp"
#include "terminal/console.hpp"
#include "terminal/telnet_terminal.hpp"

namespace tavoril::test {

inline bool screensOnTelnet() {
    const char* line = std::getenv("TAVORIL_TEST_LINE");
    return line != nullptr && std::string_view(line) == "telnet";
}

struct ScreenRun {
    explicit ScreenRun(std::vector<std::string> arguments = {}, std::string date = "12-22-2026")
        : telnet(telnetOver(terminal)), con(line(), std::move(date), std::move(arguments)) {
        terminal.onFlush = [this] { noteFlushedScreen(); };
    }
    ~ScreenRun() { terminal.onFlush = nullptr; }
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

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
    std::string row(int r) const { return rowText(con.screen(), r); }
    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        for (int r = 0; r < ScreenRows; ++r) all.push_back(row(r));
        return all;
    }
    int colorAt(int r, int c) const { return con.screen().cell(r, c).color; }
    testing::AssertionResult rowShows(int r, const std::vector<Piece>& pieces) const {
        return test::rowShows(*this, r, pieces);
    }
    testing::AssertionResult runShows(int r, int column, const std::vector<Piece>& pieces) const {
        return test::runShows(*this, r, column, pieces);
    }

    // How many times a text was drawn, as the caller saw the screens: once
    // when it comes on the screen, and again each time the screen it is on
    // was cleared and drawn again.
    int timesDrawn(const std::string& text) const {
        int n = 0;
        for (std::size_t i = 0; i < flushed_.size(); ++i) {
            const bool shown = flushed_[i].text.find(text) != std::string::npos;
            const bool before = i > 0 && flushed_[i - 1].clears == flushed_[i].clears &&
                                flushed_[i - 1].text.find(text) != std::string::npos;
            if (shown && !before) ++n;
        }
        return n;
    }

    MemoryTerminal terminal;
    std::optional<TelnetTerminal> telnet;
    Console con;

private:
    static std::optional<TelnetTerminal> telnetOver(MemoryTerminal& wire) {
        if (!screensOnTelnet()) return std::nullopt;
        wire.speakTelnet();
        return std::optional<TelnetTerminal>(std::in_place, wire);
    }
    Terminal& line() {
        if (telnet) return *telnet;
        return terminal;
    }

    struct FlushedScreen {
        int clears;
        std::string text;
    };
    void noteFlushedScreen() {
        std::string text;
        for (const std::string& r : rows()) text += r + '\n';
        flushed_.push_back(FlushedScreen{con.screen().clears(), std::move(text)});
    }
    std::vector<FlushedScreen> flushed_;
};

}  // namespace tavoril::test
