// The caller's limits at their real length, on the built programs: a call
// with 70 seconds left in the door (a change confirmed, another still being
// typed) and in the questionnaire; a node with an idle limit of one minute,
// left alone and answered after its warning; and a call the BBS gives no
// time, which nothing ends. The moments go to the figures.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fault_support.hpp"
#include "pty_session.hpp"
#include "scripted_visits.hpp"

namespace tavoril::test {
namespace {

using namespace std::chrono_literals;
using Moment = std::chrono::steady_clock::time_point;

const std::string OneMinuteLeft = "You have 1 minute left on this call.";
const std::string TimeUp = "Your time on this call is up.  Returning to the BBS.";
const std::string StillThere = "Are you still there?  Press a key, or you return to the BBS in 30 seconds.";
const std::string IdleEnd = "No key for 1 minute.  Returning to the BBS.";
// Longer than any wait here, so that only a broken program fails on it.
constexpr std::chrono::milliseconds Patience = 100s;

long msSince(Moment start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Lines 18 and 19 of the ENiGMA drop file: the seconds and the minutes left.
void setTimeLeft(const DoorFolder& data, const std::string& seconds, const std::string& minutes = "60") {
    writeFile(data.path() / "DOOR.SYS", dropFileWith("enigma-user.sys", {{18, seconds}, {19, minutes}}));
}

// A call with 70 seconds left, after its start: the one-minute notice,
// then the last notice and the end inside the window; the moments and the
// run go to the figures.
void endsWhenTheTimeIsUp(PtySession& run, Moment start, Figures& figures) {
    ASSERT_TRUE(run.waitForText(OneMinuteLeft, Patience)) << run.screenText();
    figures["notice_after_ms"] = msSince(start);
    ASSERT_TRUE(run.waitForText(TimeUp, Patience)) << run.screenText();
    EXPECT_EQ(run.waitExit(Patience), 0);
    const long ended = figures["ended_after_ms"] = msSince(start);
    ++figures["runs"];
    ++figures["faults"];
    EXPECT_GE(ended, 62'000);
    EXPECT_LE(ended, 75'000);
}

TEST(CallerLimitsAtLength, ADoorVisitWithSeventySecondsLeft) {
    Figures figures("caller_time_door", {"runs", "faults", "files_lost", "notice_after_ms", "ended_after_ms",
                                         "stored_as_confirmed"});
    const Script visit = doorVisit();
    DoorFolder data({});
    data.setDatabase(visit.initialDatabase);
    setTimeLeft(data, "70");
    const Moment start = std::chrono::steady_clock::now();
    PtySession door(visit.program, {visit.alias}, data.path());
    // The occupation confirmed; the e-mail editor open and a value typed.
    for (int step = 0; step <= 9; ++step) {
        door.send(visit.steps[step].keys);
        ASSERT_TRUE(door.waitForText(visit.steps[step].shows)) << door.screenText();
    }
    door.send("rover@exa");
    endsWhenTheTimeIsUp(door, start, figures);
    const bool kept = data.database() == visit.steps[9].database;
    EXPECT_TRUE(kept) << data.database();
    figures[kept ? "stored_as_confirmed" : "files_lost"]++;
}

TEST(CallerLimitsAtLength, AQuestionnaireWithSeventySecondsLeft) {
    Figures figures("caller_time_questionnaire",
                    {"runs", "faults", "files_lost", "notice_after_ms", "ended_after_ms", "wrote_nothing"});
    DoorFolder data({{.alias = "ALPHA"}});
    const std::string stored = data.database();
    setTimeLeft(data, "70");
    const Moment start = std::chrono::steady_clock::now();
    PtySession join("tavjoin", {"NEWBIE"}, data.path());
    ASSERT_TRUE(join.waitForText("Thanks for calling!")) << join.screenText();
    endsWhenTheTimeIsUp(join, start, figures);
    const bool untouched = data.database() == stored;
    EXPECT_TRUE(untouched);
    figures[untouched ? "wrote_nothing" : "files_lost"]++;
}

const std::vector<std::string> IdleMinute = {"TERM=xterm", "TAVORIL_IDLE_MINUTES=1"};

TEST(CallerLimitsAtLength, ADoorLeftAloneOnANodeWithAMinute) {
    Figures figures("idle_door_alone", {"runs", "faults", "files_lost", "notice_after_ms", "ended_after_ms"});
    DoorFolder data({{.alias = "ROVER"}});
    const std::string stored = data.database();
    const Moment start = std::chrono::steady_clock::now();
    PtySession door("tavoril", {"ROVER"}, data.path(), IdleMinute);
    ASSERT_TRUE(door.waitForText(StillThere, Patience)) << door.screenText();
    const long notice = figures["notice_after_ms"] = msSince(start);
    EXPECT_LE(notice, 45'000);
    EXPECT_TRUE(door.rowShows(24, {{25, StillThere}}));
    EXPECT_NE(door.output().find('\a'), std::string::npos);
    ASSERT_TRUE(door.waitForText(IdleEnd, Patience)) << door.screenText();
    EXPECT_EQ(door.waitExit(Patience), 0);
    const long ended = figures["ended_after_ms"] = msSince(start);
    EXPECT_LE(ended, 66'000);
    ++figures["runs"];
    ++figures["faults"];
    if (data.database() != stored) ++figures["files_lost"];
    EXPECT_EQ(data.database(), stored);
}

TEST(CallerLimitsAtLength, AKeyAfterTheWarningKeepsTheVisitGoing) {
    Figures figures("idle_door_answered",
                    {"runs", "faults", "files_lost", "notice_after_ms", "key_after_ms", "still_in_at_66_s", "ended_after_ms"});
    DoorFolder data({{.alias = "ROVER"}});
    const Moment start = std::chrono::steady_clock::now();
    PtySession door("tavoril", {"ROVER"}, data.path(), IdleMinute);
    ASSERT_TRUE(door.waitForText(StillThere, Patience)) << door.screenText();
    figures["notice_after_ms"] = msSince(start);
    door.send("z");  // a key the viewer ignores; its bottom row is empty
    ASSERT_TRUE(door.waitUntil([&] { return door.row(24).empty(); })) << door.screenText();
    const long key = figures["key_after_ms"] = msSince(start);
    EXPECT_TRUE(door.rowShows(0, {{14, "Tavoril 1.0a"}, {2, " -- "}, {14, "View Profiles"}}));
    // Past the first minute: still in, until the warning comes again.
    EXPECT_FALSE(door.waitForText(IdleEnd, std::chrono::milliseconds(66'000 - key)));
    figures["still_in_at_66_s"] = door.rowWith(IdleEnd) < 0 && !door.waitExit(0ms);
    ASSERT_TRUE(door.waitForText(IdleEnd, Patience)) << door.screenText();
    EXPECT_EQ(door.waitExit(Patience), 0);
    figures["ended_after_ms"] = msSince(start);
    ++figures["runs"];
    ++figures["faults"];
}

TEST(CallerLimitsAtLength, ACallWithoutATimeFromTheBbsRunsOn) {
    Figures figures("caller_time_none", {"runs", "faults", "files_lost", "notices", "still_in_at_75_s"});
    DoorFolder data({{.alias = "ROVER"}});
    setTimeLeft(data, "0", "0");
    PtySession door("tavoril", {"ROVER"}, data.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_FALSE(door.waitUntil([&] { return !door.row(24).empty(); }, 75s)) << door.screenText();
    figures["notices"] = !door.row(24).empty();
    figures["still_in_at_75_s"] = !door.waitExit(0ms);
    door.send("X");
    EXPECT_EQ(door.waitExit(), 0);
    ++figures["runs"];
}

}  // namespace
}  // namespace tavoril::test
