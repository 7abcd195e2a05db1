// A visit that runs out of the caller's time, on the in-memory caller's
// clock: the door leaves as by X and keeps what he confirmed (not the value
// he was still typing), the questionnaire writes nothing; without a time
// from the BBS, and in the SYSOP's maintenance, nothing ends a visit but
// the caller.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/door_config.hpp"
#include "data/profile_table.hpp"
#include "door_files.hpp"
#include "files/text_file.hpp"
#include "join/questionnaire.hpp"
#include "run/event_log.hpp"
#include "terminal/caller_clock.hpp"

namespace tavoril::test {
namespace {

using namespace std::chrono_literals;

// A drop file as a board writes it, the time left in lines 18 and 19.
std::string dropFileLeft(const std::string& seconds, const std::string& minutes) {
    return crlfLines({"COM1:", "57600", "8", "1", "57600", "Y", "Y", "Y", "Y", "John Smith",
                      "Springfield, IL", "555-0100", "555-0100", "NOPE", "30", "12", "12/01/26",
                      seconds, minutes, "GR"});
}

// Runs a program to its end by a limit; the limit, or none when the line
// dropped past the script.
template <class Body>
std::optional<CallerLimit> runToTheEnd(ScreenRun& screen, Body body) {
    try {
        screen.run(body);
    } catch (const LimitReached& end) {
        return end.limit();
    }
    return std::nullopt;
}

Clock::duration elapsed(const ScreenRun& screen) {
    return const_cast<MemoryTerminal&>(screen.terminal).now() - Clock::time_point{};
}

TEST(CallersTime, TheDoorLeavesAsByXKeepingOnlyWhatWasConfirmed) {
    std::vector<ProfileRecord> profiles = sampleProfiles({"ALPHA", "ROVER"});
    DoorFiles files(profiles);
    writeFile("DOOR.SYS", dropFileLeft("70", "1"));
    ScreenRun screen({"ROVER"});
    // The occupation changed and confirmed; then an e-mail address typed
    // and never confirmed.
    for (const char* keys : {"\r", "8", "Y\r", "Sailor\r", "Y\r", "3", "Y\r", "Y\r", "new@exam"}) screen.type(keys);
    screen.terminal.stayOnTheLine();

    EXPECT_EQ(runToTheEnd(screen, [&] { runDoor(screen.con); }), CallerLimit::TimeLeft);
    EXPECT_EQ(elapsed(screen), 70s);
    // The notice goes over the screen, not into it: it is in what was sent.
    EXPECT_NE(screen.terminal.output().find("You have 1 minute left on this call."), std::string::npos);
    EXPECT_EQ(screen.row(0), "Tavoril 1.0a");
    EXPECT_TRUE(screen.rowShows(3, {{2, "Returning to the BBS . ."}}));
    profiles[1].occupation = "Sailor";
    EXPECT_EQ(readFile("TAVUSERS.DAT"), databaseBytes(profiles));
    EXPECT_EQ(loggedCaller().inReports, "\"ROVER\"");
}

// The log names the caller; a start by the SYSOP password never by it.
TEST(CallersTime, TheReportNamesTheCallerButNeverThePassword) {
    const struct {
        const char* tail;
        const char* named;
    } cases[] = {{"ROVER", "\"ROVER\""}, {"QZMB", "the SYSOP"}, {"Red\x1bRover", "\"Red?Rover\""}};
    for (const auto& c : cases) {
        DoorFiles files(sampleProfiles({"ROVER"}));
        writeFile("DOOR.SYS", dropFileLeft("5", ""));
        ScreenRun screen({c.tail});
        screen.terminal.stayOnTheLine();
        EXPECT_EQ(runToTheEnd(screen, [&] { runDoor(screen.con); }), CallerLimit::TimeLeft) << c.tail;
        EXPECT_EQ(loggedCaller().inReports, c.named);
    }
}

TEST(CallersTime, TheQuestionnaireEndsWritingNothing) {
    TempDir dir;
    writeFile(ConfigFileName, configBytes());
    writeFile("DOOR.SYS", dropFileLeft("", "1"));
    const std::string stored = databaseBytes(sampleProfiles({"ALPHA"}));
    writeFile(DatabaseFileName, stored);
    ScreenRun screen({"ROVER"});
    screen.terminal.stayOnTheLine();

    EXPECT_EQ(runToTheEnd(screen, [&] { runQuestionnaire(screen.con); }), CallerLimit::TimeLeft);
    TextFile::abandonAll();
    EXPECT_EQ(elapsed(screen), 60s);
    // A minute left is no notice still ahead.
    EXPECT_EQ(screen.terminal.output().find("left on this call."), std::string::npos);
    EXPECT_EQ(readFile(DatabaseFileName), stored);
}

// Lines 18 and 19 that give no time: the visit waits for the caller as it
// always did, and ends only when his line drops.
TEST(CallersTime, WithoutATimeFromTheBbsNothingEndsTheVisit) {
    for (const char* line18 : {"0", "-60", "soon"}) {
        std::vector<ProfileRecord> profiles = sampleProfiles({"ROVER"});
        DoorFiles files(profiles);
        writeFile("DOOR.SYS", dropFileLeft(line18, line18));
        ScreenRun screen({"ROVER"});
        screen.terminal.stayOnTheLine();
        EXPECT_EQ(runToTheEnd(screen, [&] { runDoor(screen.con); }), std::nullopt) << line18;
        EXPECT_EQ(elapsed(screen), 0s) << line18;
        EXPECT_TRUE(screen.rowShows(0, {{14, "Tavoril 1.0a"}, {2, " -- "}, {14, "View Profiles"}})) << line18;
    }
}

// The viewer an upgrade goes on into is still the SYSOP's maintenance at
// his console: the drop file's time is not his.
TEST(CallersTime, TheViewerAfterAnUpgradeKeepsNoTime) {
    DoorFiles files(sampleProfiles({"ROVER"}));
    writeFile("TAVORIL.CFG", crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                                        "High School Graduate", " ", "SYSOP", "OLDPW"}));
    writeFile("DOOR.SYS", dropFileLeft("5", "1"));
    ScreenRun screen({"/0.8 UPGRADE"});
    screen.type("OLDPW\r\r");
    screen.terminal.stayOnTheLine();
    EXPECT_EQ(runToTheEnd(screen, [&] { runDoor(screen.con); }), std::nullopt);
    EXPECT_EQ(screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(elapsed(screen), 0s);
}

}  // namespace
}  // namespace tavoril::test
