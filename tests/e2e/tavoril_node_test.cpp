// scripts/tavoril-node as a board's command line runs it: the alias read
// from the drop-file line the SYSOP names reaches the program as exactly
// one argument, whatever a caller put in it, and nothing in it is ever run
// or taken as an option. No drop-file line is ever shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

const std::string Script = std::string(TAVORIL_SOURCE_DIR) + "/scripts/tavoril-node";

// A data folder with a stand-in program that writes down the arguments it
// was given, each followed by a NUL, and the idle limit it was given, and
// says something on standard error.
struct StandIn {
    StandIn() {
        writeFile(program(), "#!/bin/sh\nprintf '%s\\0' \"$@\" >received\n"
                             "printf '%s' \"${TAVORIL_IDLE_MINUTES-unset}\" >idle\n"
                             "echo 'Error 75 at pgm-ctr: x' >&2\n");
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
    }
    std::filesystem::path program() const { return folder.path() / "stand-in"; }
    std::filesystem::path drop() const { return folder.path() / "DOOR.SYS"; }
    std::filesystem::path received() const { return folder.path() / "received"; }
    std::filesystem::path idle() const { return folder.path() / "idle"; }
    PtySession run(const std::vector<std::string>& options, const std::vector<std::string>& alias = {}) const {
        std::vector<std::string> words = {Script};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {folder.path().string(), drop().string(), program().string()});
        words.insert(words.end(), alias.begin(), alias.end());
        return PtySession("/bin/sh", words, folder.path());
    }
    TempDir folder;
};

TEST(TavorilNode, TheAliasLineReachesTheProgramAsOneArgumentWhateverItHolds) {
    StandIn board;
    const std::string ran = (board.folder.path() / "ran").string();
    const std::vector<std::string> aliases = {
        "Zz\"quoted\" 'too'",
        "Zz`touch " + ran + "`",
        "Zz$(touch " + ran + ")",
        "Zz; touch " + ran,
        "Zz | touch " + ran,
        "Zz && touch " + ran + " > " + ran,
        "-n",
        "--help",
        "-e touch " + ran,
        "* $HOME ${PATH} \\ ~",
    };
    // Line 10 as Synchronet writes it (LF), line 36 as ENiGMA½ does (CR LF).
    for (const auto& [fixture, line] : {std::pair{"synchronet-user.sys", 10}, std::pair{"enigma-user.sys", 36}}) {
        for (const std::string& alias : aliases) {
            writeFile(board.drop(), dropFileWith(fixture, line, alias));
            std::filesystem::remove(board.received());
            PtySession session = board.run({"--alias-line", std::to_string(line)});
            ASSERT_EQ(session.waitExit(), 0) << alias << "\n" << session.screenText();
            EXPECT_EQ(readFile(board.received()), alias + std::string(1, '\0')) << fixture;
            EXPECT_FALSE(fileExists(ran)) << "a command in the alias ran: " << alias;
            EXPECT_EQ(session.output(), "") << "standard error reached the caller's line: " << alias;
        }
    }
}

// Some boards show a door's standard error to the caller as well as logging
// it: in every form the programs' stays off the line.
TEST(TavorilNode, TheProgramsStandardErrorStaysOffTheCallersLine) {
    StandIn board;
    writeFile(board.drop(), readFile(dropFixture("enigma-user.sys")));
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> forms = {
        {{"--alias-line", "36"}, {}}, {{}, {}}, {{}, {"ROVER"}}};
    for (const auto& [options, alias] : forms) {
        PtySession session = board.run(options, alias);
        ASSERT_EQ(session.waitExit(), 0) << session.screenText();
        EXPECT_EQ(readFile(board.received()), std::string("ROVER") + '\0');
        EXPECT_EQ(session.output(), "");
    }
}

// The program checks the value itself (and refuses all but 1 to 60):
// tavoril-node only hands it on, in either form, and sets none without it.
TEST(TavorilNode, TheIdleLimitReachesTheProgramAsItsSetting) {
    StandIn board;
    writeFile(board.drop(), readFile(dropFixture("synchronet-user.sys")));
    const struct {
        std::vector<std::string> options;
        std::string idle;
    } cases[] = {
        {{"--idle", "5", "--alias-line", "10"}, "5"},
        {{"--idle", "oops"}, "oops"},
        {{"--alias-line", "10"}, "unset"},
        {{}, "unset"},
    };
    for (const auto& c : cases) {
        PtySession session = board.run(c.options);
        ASSERT_EQ(session.waitExit(), 0) << session.screenText();
        EXPECT_EQ(readFile(board.idle()), c.idle);
        EXPECT_EQ(readFile(board.received()), "ROVER" + std::string(1, '\0'));
    }
}

TEST(TavorilNode, RefusalsNameTheLineButNeverShowTheDropFile) {
    StandIn board;
    struct Case {
        std::vector<std::string> options;
        std::string line36;  // empty: no drop file at all
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--alias-line", "14"}, "ROVER", 2, "usage: tavoril-node [--idle MINUTES] --alias-line 7|10|36"},
        {{"--alias-line"}, "ROVER", 2, "usage: tavoril-node [--idle MINUTES] --alias-line 7|10|36"},
        {{"--idle"}, "ROVER", 2, "usage: tavoril-node [--idle MINUTES] --alias-line 7|10|36"},
        {{"--alias-line", "36"}, " ", 2, "line 36 of " + board.drop().string() + " holds no"},
        {{"--alias-line", "36"}, "/CONFIG", 2, "is a switch of the door; not started"},
        {{"--alias-line", "36"}, "  /iMpOrT", 2, "is a switch of the door; not started"},
        {{"--alias-line", "36"}, "/0.4 UPGRADE", 2, "is a switch of the door; not started"},
        {{"--alias-line", "36"}, "", 53, "cannot read the drop file " + board.drop().string()},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(board.drop());
        if (!c.line36.empty()) writeFile(board.drop(), dropFileWith("synchronet-user.sys", 36, c.line36));
        PtySession session = board.run(c.options);
        ASSERT_EQ(session.waitExit(), c.status) << session.screenText();
        EXPECT_NE(session.output().find(c.says), std::string::npos) << session.screenText();
        EXPECT_FALSE(fileExists(board.received())) << "the program was started";
        // Line 14 holds the caller's password; line 10 his name.
        EXPECT_EQ(session.output().find("TOPSECRET"), std::string::npos);
        EXPECT_EQ(session.output().find("ROVER"), std::string::npos);
    }
}

// A caller who chose the password as his alias is only that caller, however
// the board pads it: tavoril-node passes line 36 as it stands, the door
// drops the tail's leading blanks, and line 36 may hold blanks at either
// end while the tail came trimmed (the older form).
TEST(TavorilNode, APaddedAliasThatIsThePasswordGivesAPlainVisit) {
    struct Case {
        std::string line36;
        std::vector<std::string> tail;  // none: the alias through the node's line 36
    };
    for (const Case& c : {Case{" QZMB", {}}, Case{"QZMB ", {"QZMB"}}}) {
        SCOPED_TRACE("line 36 \"" + c.line36 + "\"");
        TempDir folder;
        const std::filesystem::path drop = folder.path() / "node1" / "DOOR.SYS";
        std::filesystem::create_directories(drop.parent_path());
        writeFile(drop, dropFileWith("enigma-user.sys", 36, c.line36));
        writeFile(folder.path() / "TAVORIL.CFG", configFor("/dev/fd/3", "NO", "QZMB"));
        const Profile alpha{.alias = "ALPHA"};
        writeFile(folder.path() / "TAVUSERS.DAT", database({alpha}));
        std::vector<std::string> words = {Script};
        if (c.tail.empty()) words.insert(words.end(), {"--alias-line", "36"});
        words.insert(words.end(), {folder.path().string(), drop.string(), std::string(TAVORIL_BIN_DIR) + "/tavoril"});
        words.insert(words.end(), c.tail.begin(), c.tail.end());
        PtySession door("/bin/sh", words, folder.path());
        ASSERT_TRUE(door.waitForText("User: QZMB")) << door.screenText();
        door.send("[");
        ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
        EXPECT_EQ(door.rowWith("Edit:"), -1) << door.screenText();
        door.send("X");
        ASSERT_EQ(door.waitExit(), 0) << door.screenText();
        EXPECT_EQ(readFile(folder.path() / "TAVUSERS.DAT"), database({alpha, Profile{.alias = "QZMB"}}));
    }
}

}  // namespace
}  // namespace tavoril::test
