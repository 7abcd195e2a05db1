// The built programs on a call with a few seconds left, as a board's drop
// file gives them: the door leaves as by X with what the caller has (his
// new record), the questionnaire writes nothing; both show the last notice,
// end with status 0 and tell the SYSOP on standard error. An idle limit
// set wrong is refused before anything runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

const std::string TimeUp = "Your time on this call is up.  Returning to the BBS.";

// A data folder holding ROVER, with a Synchronet drop file whose line 18
// gives the caller `secondsLeft`.
struct ShortCall {
    explicit ShortCall(const std::string& secondsLeft) {
        writeFile(folder.path() / "DOOR.SYS", dropFileWith("synchronet-user.sys", 18, secondsLeft));
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
        writeFile(folder.path() / "TAVUSERS.DAT", database({{.alias = "ROVER"}}));
    }
    // The program, its standard error kept in a file beside the log folder.
    PtySession start(const std::string& program, const std::string& alias,
                     const std::vector<std::string>& environment = {"TERM=xterm"}) const {
        return PtySession("/bin/sh",
                          {"-c", "exec \"$0\" \"$1\" 2>\"$2\"", std::string(TAVORIL_BIN_DIR) + "/" + program, alias,
                           errorsPath().string()},
                          folder.path(), environment);
    }
    std::string errors() const { return fileExists(errorsPath()) ? readFile(errorsPath()) : ""; }
    std::filesystem::path errorsPath() const { return logs.path() / "errors"; }
    TempDir folder;
    TempDir logs;
};

TEST(CallersTimeE2e, TheDoorLeavesAsByXWhenTheTimeIsUp) {
    ShortCall call("3");
    PtySession door = call.start("tavoril", "NEWBIE");
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    ASSERT_TRUE(door.waitForText(TimeUp)) << door.screenText();
    EXPECT_TRUE(door.rowShows(24, {{25, TimeUp}})) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{2, "Returning to the BBS . ."}})) << door.screenText();
    EXPECT_EQ(door.waitExit(), 0);
    const std::string withNewcomer = database({{.alias = "ROVER"}, {.alias = "NEWBIE"}});
    EXPECT_EQ(readFile(call.folder.path() / "TAVUSERS.DAT"), withNewcomer);
    EXPECT_EQ(call.errors(), "tavoril: Visit of \"NEWBIE\" ended: the time left on the call was used up\n");
}

TEST(CallersTimeE2e, TheQuestionnaireEndsWritingNothingWhenTheTimeIsUp) {
    ShortCall call("3");
    const std::string stored = readFile(call.folder.path() / "TAVUSERS.DAT");
    PtySession join = call.start("tavjoin", "NEWBIE");
    ASSERT_TRUE(join.waitForText("Thanks for calling!")) << join.screenText();
    ASSERT_TRUE(join.waitForText(TimeUp)) << join.screenText();
    EXPECT_TRUE(join.rowShows(24, {{25, TimeUp}})) << join.screenText();
    EXPECT_EQ(join.waitExit(), 0);
    EXPECT_EQ(readFile(call.folder.path() / "TAVUSERS.DAT"), stored);
    EXPECT_EQ(call.errors(), "tavjoin: Visit of \"NEWBIE\" ended: the time left on the call was used up\n");
}

TEST(IdleLimitE2e, ASettingThatIsNoWholeNumberOfMinutesIsRefused) {
    const std::string refusal = "TAVORIL_IDLE_MINUTES must be a whole number of minutes from 1 to 60; not started";
    for (const char* program : {"tavoril", "tavjoin"}) {
        for (const char* setting : {"0", "61", "ten", "", "1.5"}) {
            ShortCall call("3600");
            const auto before = folderContents(call.folder.path());
            PtySession run = call.start(program, "NEWBIE", {"TERM=xterm", std::string("TAVORIL_IDLE_MINUTES=") + setting});
            EXPECT_EQ(run.waitExit(), 2) << program << " " << setting;
            EXPECT_EQ(run.rowWith(refusal), 0) << run.screenText();
            EXPECT_EQ(call.errors(), std::string(program) + ": " + refusal + "\n");
            const std::vector<LoggedLine> logged = takeLoggedLines(call.folder.path());
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0].program, program);
            EXPECT_EQ(logged[0].event, refusal);
            EXPECT_EQ(folderContents(call.folder.path()), before);
        }
    }
}

}  // namespace
}  // namespace tavoril::test
