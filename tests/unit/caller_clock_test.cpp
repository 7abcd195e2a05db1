// The caller's limits on a fake clock: when the notices come and when the
// visit ends, the notice drawn over the bottom row and taken back again,
// the idle warning's bell and the key that answers it; and the idle
// minutes as a SYSOP sets them (the time left is the drop file's:
// drop_file_test).

#include "terminal/caller_clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/door_config.hpp"
#include "key_spelling.hpp"
#include "memory_terminal.hpp"
#include "model_rows.hpp"
#include "program/visit_start.hpp"
#include "row_shows.hpp"
#include "run/node_settings.hpp"
#include "temp_dir.hpp"
#include "terminal/console.hpp"
#include "terminal/telnet_terminal.hpp"
#include "text/printable_text.hpp"
#include "vterm_screen.hpp"

namespace tavoril {
namespace {

using namespace std::chrono_literals;
using std::chrono::seconds;

const std::string OneMinute = "You have 1 minute left on this call.";
const std::string FiveMinutes = "You have 5 minutes left on this call.";
std::string stillThere(const std::string& span) {
    return "Are you still there?  Press a key, or you return to the BBS in " + span + ".";
}

long secondsSince(Clock::time_point start, Clock::time_point at) {
    return static_cast<long>(std::chrono::duration_cast<seconds>(at - start).count());
}

// What the clock does from the start on, moment by moment, with the
// caller's keys at the given seconds: "10 <notice>", "70 time up".
std::vector<std::string> timeline(std::optional<Clock::duration> timeLeft, std::optional<Clock::duration> idle,
                                  std::vector<long> keys = {}) {
    const Clock::time_point start{};
    CallerClock clock(start);
    if (timeLeft) clock.keepTimeLeft(*timeLeft);
    if (idle) clock.keepIdleLimit(*idle);
    std::vector<std::string> events;
    auto key = keys.begin();
    for (int guard = 0; guard < 20; ++guard) {
        const std::optional<Clock::time_point> next = clock.nextMoment();
        if (!next) {
            events.push_back("no end");
            break;
        }
        if (key != keys.end() && start + seconds(*key) <= *next) {
            clock.keyCame(start + seconds(*key));
            events.push_back(std::to_string(*key++) + " key");
            continue;
        }
        const std::string at = std::to_string(secondsSince(start, *next)) + " ";
        if (auto limit = clock.reached(*next)) {
            events.push_back(at + (*limit == CallerLimit::TimeLeft ? "time up" : "idle end"));
            break;
        }
        if (auto notice = clock.takeDueNotice(*next)) events.push_back(at + notice->text + (notice->bell ? " (bell)" : ""));
    }
    return events;
}

TEST(CallerClock, NoticesAndEndsComeAtTheirMoments) {
    const struct {
        const char* what;
        std::optional<Clock::duration> timeLeft, idle;
        std::vector<long> keys;
        std::vector<std::string> events;
    } cases[] = {
        {"an hour left", 1h, {}, {}, {"3300 " + FiveMinutes, "3540 " + OneMinute, "3600 time up"}},
        {"70 s left: only the notice still ahead", 70s, {}, {}, {"10 " + OneMinute, "70 time up"}},
        {"exactly 5 minutes left", 5min, {}, {}, {"240 " + OneMinute, "300 time up"}},
        {"one minute left: no notice", 60s, {}, {}, {"60 time up"}},
        {"idle limit of ten minutes", {}, 10min, {}, {"540 " + stillThere("60 seconds") + " (bell)", "600 idle end"}},
        {"idle limit of one minute: warned at half", {}, 1min, {}, {"30 " + stillThere("30 seconds") + " (bell)", "60 idle end"}},
        {"a key after the warning starts the limit afresh", {}, 1min, {40},
         {"30 " + stillThere("30 seconds") + " (bell)", "40 key", "70 " + stillThere("30 seconds") + " (bell)", "100 idle end"}},
        {"keys before the warning keep it off", {}, 1min, {20, 45},
         {"20 key", "45 key", "75 " + stillThere("30 seconds") + " (bell)", "105 idle end"}},
        {"the idle limit first", 70s, 1min, {},
         {"10 " + OneMinute, "30 " + stillThere("30 seconds") + " (bell)", "60 idle end"}},
        {"the time left first, keys or none", 70s, 10min, {5}, {"5 key", "10 " + OneMinute, "70 time up"}},
        {"neither", {}, {}, {}, {"no end"}},
    };
    for (const auto& c : cases) EXPECT_EQ(timeline(c.timeLeft, c.idle, c.keys), c.events) << c.what;
}

// Several notices due at once (the program was busy): only the latest.
TEST(CallerClock, OfNoticesDueAtOnceOnlyTheLatestIsShown) {
    CallerClock clock(Clock::time_point{});
    clock.keepTimeLeft(10min);
    const std::optional<CallerNotice> notice = clock.takeDueNotice(Clock::time_point{} + 9min + 30s);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, OneMinute);
    EXPECT_FALSE(clock.takeDueNotice(Clock::time_point{} + 9min + 40s));
    EXPECT_EQ(clock.nextMoment(), Clock::time_point{} + 10min);
}

// A program busy past the idle warning's moment (a long save) shows it at
// its next wait, and the caller still has the warning's whole minute.
TEST(CallerClock, TheIdleWarningStandsItsWholeTimeAfterABusySpell) {
    const Clock::time_point start{};
    CallerClock clock(start);
    clock.keepIdleLimit(10min);
    EXPECT_FALSE(clock.reached(start + 11min));
    ASSERT_TRUE(clock.takeDueNotice(start + 11min));
    EXPECT_EQ(clock.nextMoment(), start + 12min);
    EXPECT_FALSE(clock.reached(start + 12min - 1s));
    EXPECT_EQ(clock.reached(start + 12min), CallerLimit::Idle);
}

TEST(CallerClock, LastNoticesAndReportsNameTheLimit) {
    const LimitReached timeUp(CallerLimit::TimeLeft, 10min);
    const LimitReached idle(CallerLimit::Idle, 1min);
    EXPECT_EQ(lastNotice(timeUp).text, "Your time on this call is up.  Returning to the BBS.");
    EXPECT_EQ(lastNotice(idle).text, "No key for 1 minute.  Returning to the BBS.");
    EXPECT_EQ(lastNotice(LimitReached(CallerLimit::Idle, 10min)).text, "No key for 10 minutes.  Returning to the BBS.");
    EXPECT_EQ(limitReport(quotedAlias("ROVER"), timeUp), "Visit of \"ROVER\" ended: the time left on the call was used up");
    EXPECT_EQ(limitReport("the SYSOP", idle), "Visit of the SYSOP ended: no key for 1 minute (idle limit)");
    EXPECT_EQ(quotedAlias("Red\x1b[2J\x7fRover"), "\"Red?[2J?Rover\"");
    EXPECT_EQ(reportName("ROVER", "QZMB"), "\"ROVER\"");
    EXPECT_EQ(reportName("ROVER", ""), "\"ROVER\"");
    EXPECT_EQ(reportName("QZMB", "QZMB"), "a caller whose alias is the SYSOP password");
    // The password as the one comparison reads it: é as UTF-8 or as 130.
    EXPECT_EQ(reportName("Caf\xC3\xA9", "Caf\x82"), "a caller whose alias is the SYSOP password");
}

TEST(CallerClock, TheIdleMinutesAreAWholeNumberFromOneToSixty) {
    const struct {
        const char* text;
        std::optional<long> minutes;
    } cases[] = {
        {"1", 1}, {"10", 10}, {"60", 60}, {" 5 ", 5}, {"05", 5},
        {"0", {}}, {"61", {}}, {"-5", {}}, {"", {}}, {"  ", {}}, {"ten", {}}, {"1.5", {}},
        {"10m", {}}, {"+5", {}}, {"100", {}}, {"\t5", {}},
    };
    for (const auto& c : cases) {
        const std::optional<std::chrono::minutes> parsed = parseIdleMinutes(c.text);
        const std::optional<long> minutes = parsed ? std::optional<long>(parsed->count()) : std::nullopt;
        EXPECT_EQ(minutes, c.minutes) << '"' << c.text << '"';
    }
}

// A console whose every flush is played into a terminal emulator.
struct WatchedConsole {
    WatchedConsole() {
        terminal.onFlush = [this] {
            vt.feed(terminal.output());
            sent.push_back(terminal.output());
            terminal.clearOutput();
        };
    }
    ~WatchedConsole() { terminal.onFlush = nullptr; }
    // The emulator shows the model: every row from `first` to `last`, and the cursor.
    testing::AssertionResult showsModel(int first, int last) const {
        for (int r = first; r <= last; ++r)
            if (vt.row(r) != rowText(con.screen(), r))
                return testing::AssertionFailure() << "row " << r << ": \"" << vt.row(r) << "\" for \""
                                                   << rowText(con.screen(), r) << "\"";
        if (vt.cursorRow() != con.screen().row() || vt.cursorColumn() != con.screen().column())
            return testing::AssertionFailure() << "cursor at " << vt.cursorRow() << "," << vt.cursorColumn();
        return testing::AssertionSuccess();
    }
    Clock::duration elapsed() { return terminal.now() - Clock::time_point{}; }

    test::MemoryTerminal terminal;
    Console con{terminal, "12-22-2026", {}};
    test::VtermScreen vt;
    std::vector<std::string> sent;
};

// The notice goes over the bottom row whatever it shows, the cursor stays
// in the field being typed, and the next key (even one the field ignores)
// brings back that row alone: the other rows are painted over in the
// emulator first, and stay so.
TEST(CallerNotice, CoversTheBottomRowUntilTheNextKeyWhichGetsOnlyThatRowBack) {
    const struct {
        const char* what;
        int fieldRow;
    } cases[] = {{"a field mid-screen", 12}, {"a field on the bottom row", 24}};
    for (const auto& c : cases) {
        WatchedConsole w;
        w.con.keepTimeLeft(70s);
        w.con.clearScreen();
        for (int r = 0; r < c.fieldRow; ++r) {
            w.con.setColor(r % 15 + 1);
            w.con.print("Row " + std::to_string(r + 1) + " of the screen");
            w.con.newLine();
        }
        w.con.setColor(color::White);
        w.con.print("Your answer?");
        w.con.setColor(color::Yellow);
        w.terminal.type("ab");
        w.terminal.typeAfter(30s, "\x1b[A");  // Up, which a typed line ignores
        w.terminal.type("c\r");
        bool noticeChecked = false, restoreChecked = false;
        w.terminal.onFlush = [&, inner = w.terminal.onFlush] {
            inner();
            if (noticeChecked && !restoreChecked) {
                // The flush after Up: the bottom row as the model has it,
                // nothing else.
                restoreChecked = true;
                EXPECT_EQ(w.sent.back().find("\x1b[2J"), std::string::npos) << c.what;
                for (int r = 0; r < 24; ++r) EXPECT_EQ(w.vt.row(r), std::string(80, '#')) << c.what << " row " << r;
                EXPECT_TRUE(w.showsModel(24, 24)) << c.what;
                if (c.fieldRow == 24) {
                    EXPECT_TRUE(test::rowShows(w.vt, 24, {{15, "Your answer? "}, {14, "ab"}}));
                }
                return;
            }
            if (noticeChecked || w.vt.row(24) != OneMinute) return;
            noticeChecked = true;
            EXPECT_EQ(w.elapsed(), 10s) << c.what;
            EXPECT_TRUE(test::rowShows(w.vt, 24, {{25, OneMinute}})) << c.what;
            EXPECT_TRUE(w.showsModel(0, 23)) << c.what;
            EXPECT_EQ(rowText(w.con.screen(), c.fieldRow), "Your answer? ab") << c.what;
            // Everything but the bottom row painted over, the cursor and
            // colour kept.
            std::string paint = "\x1b" "7";
            for (int r = 1; r <= 24; ++r) paint += "\x1b[" + std::to_string(r) + "H\x1b[0;32m" + std::string(80, '#');
            w.vt.feed(paint + "\x1b" "8");
        };
        EXPECT_EQ(w.con.lineInput(" "), "abc") << c.what;
        EXPECT_TRUE(noticeChecked && restoreChecked) << c.what;
        EXPECT_EQ(rowText(w.con.screen(), c.fieldRow == 24 ? 23 : c.fieldRow), "Your answer? abc") << c.what;
        EXPECT_NE(w.vt.row(24), OneMinute) << c.what;
    }
}

// A client that keeps its last row for a status line has 24: the notice
// still goes on the caller's bottom row, and the row comes back.
TEST(CallerNotice, OnATerminalARowShortTheNoticeIsOnItsBottomRow) {
    test::MemoryTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    test::VtermScreen vt(false, 24);
    terminal.onFlush = [&] {
        vt.feed(terminal.output());
        terminal.clearOutput();
    };
    con.keepTimeLeft(70s);
    con.clearScreen();
    for (int r = 0; r < 12; ++r) {
        con.print("Row " + std::to_string(r + 1));
        con.newLine();
    }
    con.print("Your answer?");
    terminal.type("ab");
    terminal.typeAfter(30s, "c");
    terminal.type("\r");
    bool shown = false;
    terminal.onFlush = [&, inner = terminal.onFlush] {
        inner();
        if (vt.row(23) != OneMinute) return;
        shown = true;
        EXPECT_TRUE(test::rowShows(vt, 23, {{25, OneMinute}}));
        EXPECT_EQ(vt.row(11), "Your answer? ab");  // the terminal's rows are the model's from the second
        EXPECT_EQ(vt.cursorRow(), 11);
        EXPECT_EQ(vt.cursorColumn(), 15);
    };
    EXPECT_EQ(con.lineInput(" "), "abc");
    con.flush();
    EXPECT_TRUE(shown);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(vt.row(r), rowText(con.screen(), r + 1)) << "row " << r;
    // The next screen brings the top row back, though it is the same.
    con.clearScreen();
    con.print("Row 1");
    con.flush();
    EXPECT_EQ(vt.row(0), "Row 1");
    EXPECT_EQ(vt.row(1), "");
    terminal.onFlush = nullptr;  // the console's last flush comes after the emulator has gone
}

// Told that the terminal has 24 rows, by the board or by the terminal's
// answer to the question sent with the first screen, the console puts the
// notice on row 24: a screen of 24 rows keeps its top row, and the row
// under the notice comes back after the next key. The answer is no key.
TEST(CallerNotice, ATerminalThatSaysItHas24RowsKeepsItsTopRow) {
    // IAC WILL NAWS, then IAC SB NAWS 0 80 0 24 IAC SE: a telnet client's window.
    const std::string window("\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 12);
    enum class Source { Board, Answer, Window };
    for (const Source source : {Source::Board, Source::Answer, Source::Window}) {
        SCOPED_TRACE(source == Source::Board ? "the board's rows"
                     : source == Source::Answer ? "the terminal's answer"
                                                : "the telnet window");
        test::MemoryTerminal terminal;
        std::optional<TelnetTerminal> telnet;
        if (source == Source::Window) telnet.emplace(terminal);
        Console con(telnet ? static_cast<Terminal&>(*telnet) : terminal, "12-22-2026", {});
        test::VtermScreen vt(false, 24);
        std::string sent;
        terminal.onFlush = [&] {
            vt.feed(terminal.output());
            sent += terminal.output();
            terminal.clearOutput();
        };
        if (source == Source::Answer) con.askCallerRows();
        if (source == Source::Board) con.setCallerRows(24);
        con.keepTimeLeft(70s);
        con.clearScreen();
        con.print("Tavoril 1.0a -- View Profiles");
        for (int r = 1; r < 23; ++r) {
            con.newLine();
            con.print("Row " + std::to_string(r + 1));
        }
        con.print(" Your answer?");
        terminal.type(source == Source::Answer ? "a\x1b[24;80Rb" : source == Source::Window ? window + "ab" : "ab");
        terminal.typeAfter(30s, "c");
        terminal.type("\r");
        bool shown = false;
        terminal.onFlush = [&, inner = terminal.onFlush] {
            inner();
            if (vt.row(23) != OneMinute) return;
            shown = true;
            EXPECT_EQ(vt.row(0), "Tavoril 1.0a -- View Profiles");
            EXPECT_TRUE(test::rowShows(vt, 23, {{25, OneMinute}}));
            EXPECT_EQ(vt.row(22), "Row 23 Your answer? ab");
        };
        EXPECT_EQ(con.lineInput(" "), "abc");
        con.flush();
        EXPECT_TRUE(shown);
        for (int r = 0; r < 24; ++r) EXPECT_EQ(vt.row(r), rowText(con.screen(), r)) << "row " << r;
        EXPECT_EQ(sent.find("\x1b[6n") != std::string::npos, source == Source::Answer);
        terminal.onFlush = nullptr;
    }
}

// The idle warning rings the bell once; a key answers it and counts as a
// key; silence after it ends the visit one limit after that key.
TEST(CallerNotice, TheIdleWarningRingsAndAKeyAnswersIt) {
    WatchedConsole w;
    w.con.keepIdleLimit(1min);
    w.con.clearScreen();
    w.con.print("Press a key:");
    w.terminal.typeAfter(40s, "x");
    w.terminal.stayOnTheLine();
    std::vector<std::string> keys;
    try {
        for (;;) {
            const std::string k = spelled(w.con.pollKey());
            if (!k.empty()) keys.push_back(k);
        }
    } catch (const LimitReached& end) {
        EXPECT_EQ(end.limit(), CallerLimit::Idle);
        EXPECT_EQ(end.idleLimit(), 1min);
    }
    EXPECT_EQ(keys, std::vector<std::string>{"x"});
    EXPECT_EQ(w.elapsed(), 100s);
    std::string all;
    for (const std::string& bytes : w.sent) all += bytes;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\a'), 2);  // at 30 s and at 70 s
    EXPECT_TRUE(test::rowShows(w.vt, 24, {{25, stillThere("30 seconds")}}));
}

TEST(CallerNotice, WithoutLimitsAWaitHasNoEnd) {
    test::MemoryTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    terminal.typeAfter(24h, "k");
    EXPECT_EQ(spelled(con.pollKey()), "k");
    EXPECT_EQ(terminal.now() - Clock::time_point{}, 24h);
    EXPECT_EQ(terminal.output().find("on this call"), std::string::npos);
    EXPECT_EQ(terminal.output().find("Are you still there?"), std::string::npos);
}

}  // namespace
}  // namespace tavoril
