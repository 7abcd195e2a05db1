// The line as hosts hand it over and take it back. It comes cooked, so the
// programs make it raw themselves: a key acts without Enter and is echoed
// once, by the program, and Ctrl-C is a key like others. A hang-up comes as
// SIGHUP (with SIGTERM and SIGKILL to follow after a grace), as SIGTERM
// alone, or as the pty's master side closing: each ends both programs with
// status 0 before the next signal would come, the door keeping what the
// caller confirmed, tavjoin writing nothing, and no temporary file left.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

const Profile Alpha{.alias = "ALPHA", .realName = "Ann Alpha", .occupation = "Pilot"};
const Profile Rover{.alias = "ROVER", .occupation = "Truck driver"};

struct LineFolder {
    explicit LineFolder(const std::vector<Profile>& profiles) {
        std::filesystem::copy_file(dropFixture("enigma-user.sys"), folder.path() / "DOOR.SYS");
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
        writeFile(folder.path() / "TAVUSERS.DAT", database(profiles));
    }
    std::string storedDatabase() const { return readFile(folder.path() / "TAVUSERS.DAT"); }
    TempDir folder;
};

void expectRaw(const termios& modes) {
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u) << "line buffering, echo or signal keys left on";
    EXPECT_EQ(modes.c_iflag & ICRNL, 0u) << "CR still turned into LF";
    EXPECT_EQ(modes.c_oflag & OPOST, 0u) << "output still processed";
}

void expectCooked(const termios& modes) {
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), unsigned(ICANON | ECHO | ISIG));
    EXPECT_EQ(modes.c_iflag & ICRNL, unsigned(ICRNL));
    EXPECT_EQ(modes.c_oflag & (OPOST | ONLCR), unsigned(OPOST | ONLCR));
}

TEST(HostLine, TheDoorActsOnSingleKeysAndEchoesTypingOnce) {
    LineFolder data({Alpha, Rover});
    PtySession door("tavoril", {"ROVER"}, data.folder.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    expectRaw(door.modes());

    door.send("L");
    ASSERT_TRUE(door.waitForText("Which user to view")) << door.screenText();
    // Ctrl-C between the letters neither ends the door nor shows.
    door.send("ro\x03v");
    ASSERT_TRUE(door.waitForText("? rov")) << door.screenText();
    const int prompt = door.rowWith("Which user to view");
    EXPECT_TRUE(door.rowShows(prompt, {{15, "Which user to view ("}, {10, "<ENTER>"},
                                       {15, " to abort)? "}, {14, "rov"}}));
    door.send("er\r");
    ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
    door.send("X");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    expectCooked(door.modes());
}

TEST(HostLine, TavjoinEchoesTypingOnceAndWaitsForEnter) {
    LineFolder data({Alpha});
    PtySession join("tavjoin", {"ROVER"}, data.folder.path());
    ASSERT_TRUE(join.waitForText("(Y/N)?")) << join.screenText();
    expectRaw(join.modes());

    join.send("yes");
    ASSERT_TRUE(join.waitForText("(Y/N)? yes")) << join.screenText();
    EXPECT_TRUE(join.rowShows(join.rowWith("(Y/N)?"),
                              {{15, "Do you wish for your real name to be displayed ("}, {10, "Y"},
                               {15, "/"}, {10, "N"}, {15, ")? "}, {14, "yes"}}));
    join.send("\r");
    ASSERT_TRUE(join.waitForText("Do you currently have an internet email address")) << join.screenText();
    join.hangUp();
    ASSERT_EQ(join.waitExit(), 0);
    expectCooked(join.modes());
}

enum class HangUp { AsHostsDo, SigtermOnly, MasterClosed };

void PrintTo(HangUp way, std::ostream* out) {
    *out << (way == HangUp::AsHostsDo ? "AsHostsDo" : way == HangUp::SigtermOnly ? "SigtermOnly" : "MasterClosed");
}

// Ends the session the given way; the exit status if the program ended
// before a host would send its next signal.
std::optional<int> hangUp(PtySession& session, HangUp way) {
    switch (way) {
    case HangUp::AsHostsDo: {
        const HostHangUp result = session.hangUpAsHost();
        EXPECT_EQ(result.signalsSent, std::vector<int>{SIGHUP}) << "still running after the grace";
        return result.signalsSent.size() == 1 ? result.status : std::nullopt;
    }
    case HangUp::SigtermOnly:
        session.terminate();
        return session.waitExit(PtySession::HostGrace);
    case HangUp::MasterClosed:
        session.dropLine();
        return session.waitExit(PtySession::HostGrace);
    }
    return std::nullopt;
}

class HostHangUpTest : public testing::TestWithParam<std::tuple<std::string, HangUp>> {};

TEST_P(HostHangUpTest, EndsTheProgramCleanlyWithinTheGrace) {
    const auto& [program, way] = GetParam();
    LineFolder data({Alpha, Rover});
    const std::string before = data.storedDatabase();
    PtySession session(program, {program == "tavoril" ? "ROVER" : "NEWBIE"}, data.folder.path());
    std::string expected = before;
    if (program == "tavoril") {
        // A confirmed change is in the table, not yet in the file.
        ASSERT_TRUE(session.waitForText("View Profiles")) << session.screenText();
        session.send("\r8y\r");
        ASSERT_TRUE(session.waitForText("What is your current occupation?")) << session.screenText();
        session.send("Sailor\ry\r");
        ASSERT_TRUE(session.waitForText("[8] Occupation: Sailor")) << session.screenText();
        Profile sailor = Rover;
        sailor.occupation = "Sailor";
        expected = database({Alpha, sailor});
    } else {
        ASSERT_TRUE(session.waitForText("(Y/N)?")) << session.screenText();
        session.send("y\r");
        ASSERT_TRUE(session.waitForText("Do you currently have an internet email address")) << session.screenText();
    }

    EXPECT_EQ(hangUp(session, way), 0) << session.screenText();
    EXPECT_EQ(data.storedDatabase(), expected);
    std::vector<std::string> files = {"DOOR.SYS", "TAVORIL.CFG", "TAVUSERS.DAT"};
    // Made by the door's save, with the identities of what it wrote.
    if (program == "tavoril") {
        files.insert(files.begin() + 2, "TAVORIL.LCK");
        files.push_back("TAVUSERS.IDS");
    }
    EXPECT_EQ(folderNames(data.folder.path()), files)
        << "no temporary file is left";
    EXPECT_EQ(session.output().find("Returning to the BBS"), std::string::npos) << "nobody is there to see it";
    if (way != HangUp::MasterClosed) expectCooked(session.modes());
}

INSTANTIATE_TEST_SUITE_P(Programs, HostHangUpTest,
                         testing::Combine(testing::Values("tavoril", "tavjoin"),
                                          testing::Values(HangUp::AsHostsDo, HangUp::SigtermOnly,
                                                          HangUp::MasterClosed)),
                         [](const testing::TestParamInfo<HostHangUpTest::ParamType>& p) {
                             std::ostringstream name;
                             name << std::get<0>(p.param);
                             PrintTo(std::get<1>(p.param), &name);
                             return name.str();
                         });

}  // namespace
}  // namespace tavoril::test
