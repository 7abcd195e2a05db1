// scripts/tavoril-node as a board's command line runs it. The script reads
// no drop file: it hands the program the node's drop file and the line of
// the alias in its environment, and the program reads the file by its one
// reader. So the alias a caller chose is never a word of any command line,
// whatever bytes it holds, and the line rule is the programs' for the
// rights and the alias alike. No drop-file line is ever shown.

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

// A data folder with a stand-in program that writes down what it was
// given (its arguments, each followed by a NUL, then the settings the
// script hands over and the folder it runs in) and says something on
// standard error.
struct StandIn {
    StandIn() {
        writeFile(program(), "#!/bin/sh\n: >received\nfor a; do printf '%s\\0' \"$a\" >>received; done\n"
                             "printf '%s|%s|%s|%s' \"${TAVORIL_DROP_FILE-unset}\" \"${TAVORIL_ALIAS_LINE-unset}\" "
                             "\"${TAVORIL_IDLE_MINUTES-unset}\" \"$PWD\" >settings\n"
                             "echo 'Error 75 at pgm-ctr: x' >&2\n");
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
    }
    std::filesystem::path program() const { return folder.path() / "stand-in"; }
    std::filesystem::path received() const { return folder.path() / "received"; }
    PtySession run(const std::vector<std::string>& options, const std::vector<std::string>& alias = {},
                   const std::vector<std::string>& environment = {"TERM=xterm"}) const {
        std::vector<std::string> words = {Script};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {folder.path().string(), "node1/DOOR.SYS", program().string()});
        words.insert(words.end(), alias.begin(), alias.end());
        return PtySession("/bin/sh", words, "/", environment);
    }
    TempDir folder;
};

TEST(TavorilNode, HandsTheProgramItsDropFileAndAliasLineAndKeepsItsStandardErrorOffTheLine) {
    StandIn board;
    const std::string here = board.folder.path().string();
    const struct {
        std::vector<std::string> options, alias, environment;
        std::string arguments, settings;
    } cases[] = {
        {{"--alias-line", "36"}, {}, {}, "", "node1/DOOR.SYS|36|unset|" + here},
        {{"--idle", "5", "--alias-line", "7"}, {}, {}, "", "node1/DOOR.SYS|7|5|" + here},
        // The older forms: the words after the program are the alias, and
        // none stands for line 36; a setting left in the environment is
        // not the node's.
        {{}, {"ROVER", "-n"}, {"TAVORIL_ALIAS_LINE=10"}, std::string("ROVER\0-n\0", 9),
         "node1/DOOR.SYS|unset|unset|" + here},
        {{}, {}, {}, "", "node1/DOOR.SYS|36|unset|" + here},
        // The program judges the number, not the script.
        {{"--idle", "0"}, {}, {}, "", "node1/DOOR.SYS|36|0|" + here},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(board.received());
        std::vector<std::string> environment = {"TERM=xterm"};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        PtySession session = board.run(c.options, c.alias, environment);
        ASSERT_EQ(session.waitExit(), 0) << session.screenText();
        EXPECT_EQ(readFile(board.received()), c.arguments);
        EXPECT_EQ(readFile(board.folder.path() / "settings"), c.settings);
        EXPECT_EQ(session.output(), "") << "standard error reached the caller's line";
    }
}

TEST(TavorilNode, AnythingButItsTwoFormsIsTheUsage) {
    StandIn board;
    const std::vector<std::vector<std::string>> wrong = {
        {"--alias-line"},          {"--alias-line", "x36"}, {"--alias-line", ""},
        {"--idle"},                {"--idle", "oops"},      {"--idle", "--alias-line", "36"},
        {"--alias-line", "36", "extra"},
    };
    for (const auto& options : wrong) {
        PtySession session = board.run(options);
        ASSERT_EQ(session.waitExit(), 2) << session.screenText();
        EXPECT_NE(session.output().find("usage: tavoril-node [--idle MINUTES] --alias-line LINE"), std::string::npos)
            << session.screenText();
        EXPECT_FALSE(fileExists(board.received())) << "the program was started";
    }
}

// The door through the script, on a drop file at node1/DOOR.SYS (or the
// name given) in the data folder, with ALPHA stored.
struct NodeDoor {
    explicit NodeDoor(const std::string& dropFile, const std::string& name = "DOOR.SYS",
                      const std::string& password = "QZMB") {
        std::filesystem::create_directories(folder.path() / "node1");
        writeFile(folder.path() / "node1" / name, dropFile);
        writeFile(folder.path() / "TAVORIL.CFG", configFor("/dev/fd/3", "NO", password));
        writeFile(database(), tavoril::test::database({Alpha}));
    }
    PtySession run(const std::string& line, const std::string& name = "DOOR.SYS",
                   const std::string& program = "tavoril") const {
        return PtySession("/bin/sh",
                          {Script, "--alias-line", line, folder.path().string(), "node1/" + name,
                           std::string(TAVORIL_BIN_DIR) + "/" + program},
                          "/");
    }
    std::filesystem::path database() const { return folder.path() / "TAVUSERS.DAT"; }
    static inline const Profile Alpha{.alias = "ALPHA"};
    TempDir folder;
};

// Quotes, backticks, $(...), ;, |, a leading dash: the caller's alias is a
// profile's alias as it stands, and nothing in it ever runs.
TEST(TavorilNode, AnAliasFromTheDropFileIsTheProfilesWhateverItHolds) {
    TempDir scratch;
    const std::string ran = (scratch.path() / "ran").string();
    const std::vector<std::string> aliases = {
        "Zz\"quoted\" 'too'", "Zz`touch " + ran + "`", "Zz$(touch " + ran + ")", "Zz; touch " + ran,
        "Zz | touch " + ran,  "-n",                     "--help",                  "* $HOME ${PATH} \\ ~",
    };
    // Line 10 as Synchronet writes it (LF), line 36 as ENiGMA½ does (CR LF).
    for (const auto& [fixture, line] : {std::pair{"synchronet-user.sys", 10}, std::pair{"enigma-user.sys", 36}}) {
        for (const std::string& alias : aliases) {
            NodeDoor node(dropFileWith(fixture, line, alias));
            PtySession door = node.run(std::to_string(line));
            ASSERT_TRUE(door.waitForText("View Profiles")) << alias << "\n" << door.screenText();
            EXPECT_EQ(door.row(2), "User: " + alias) << door.screenText();
            door.send("X");
            ASSERT_EQ(door.waitExit(), 0) << door.screenText();
            EXPECT_EQ(readFile(node.database()), database({NodeDoor::Alpha, Profile{.alias = alias}})) << alias;
            EXPECT_FALSE(fileExists(ran)) << "a command in the alias ran: " << alias;
        }
    }
}

// The line rule of the programs is the only one: a file of CR line ends
// works through the script as it works without it, a CR in a caller's
// field moves no line (not his password in line 14 into line 15), and a
// NUL is a blank for the alias as for the rights.
TEST(TavorilNode, TheProgramsLineRuleDecidesTheAliasAndTheRights) {
    std::string crOnly = readFile(dropFixture("enigma-user.sys"));
    for (std::size_t at = crOnly.find("\r\n"); at != std::string::npos; at = crOnly.find("\r\n", at)) crOnly.erase(at + 1, 1);
    const struct {
        std::string what, dropFile, alias;
        bool sysop;
    } cases[] = {
        {"CR line ends", crOnly, "ROVER", false},
        {"a CR in line 10", dropFileWith("wwiv-user.sys", {{10, "John\rSmith"}, {14, "255"}}), "ROVER", false},
        {"a CR in line 11", dropFileWith("enigma-user.sys", {{11, "Spring\rfield"}, {14, "255"}}), "ROVER", false},
        {"a NUL in line 36", dropFileWith("wwiv-user.sys", 36, std::string("RO\0VER", 6)), "RO VER", false},
        {"the SYSOP by his level", readFile(dropFixture("wwiv-sysop.sys")), "NIGHTOWL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NodeDoor node(c.dropFile);
        PtySession door = node.run("36");
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        EXPECT_EQ(door.row(2), "User: " + c.alias) << door.screenText();
        door.send("[");
        ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
        EXPECT_EQ(door.rowWith("Delete: D") >= 0, c.sysop) << door.screenText();
        door.send("X");
        ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    }
}

// What the node cannot start on is said on the caller's screen and in
// TAVORIL.LOG (the programs' standard error goes nowhere through the
// script), with status 2 or the drop file's error, and nothing written;
// never a line of the drop file.
TEST(TavorilNode, ANodeThatTakesNoAliasIsRefusedWithoutShowingTheDropFile) {
    const std::string sample = readFile(dropFixture("synchronet-user.sys"));  // ROVER in line 10, his password in 14
    const struct {
        std::string line, dropFile, name;
        int status;
        std::string says;
    } cases[] = {
        {"36", dropFileWith("synchronet-user.sys", 36, " \t "), "DOOR.SYS", 2,
         "Line 36 of node1/DOOR.SYS holds no alias; not started"},
        {"10", dropFileWith("synchronet-user.sys", 10, "\t/CONFIG"), "DOOR.SYS", 2,
         "The alias in line 10 of node1/DOOR.SYS is a switch of the door; not started"},
        {"10", dropFileWith("synchronet-user.sys", 10, "/Import "), "DOOR.SYS", 2,
         "The alias in line 10 of node1/DOOR.SYS is a switch of the door; not started"},
        {"14", sample, "DOOR.SYS", 2,
         "Line 14 of a DOOR.SYS holds no caller's name (line 36 or 10 does); not started"},
        {"10", sample, "NODE2.SYS", 53, "Error 53 at pgm-ctr: readDropFile"},
    };
    for (const char* program : {"tavoril", "tavjoin"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.says);
            NodeDoor node(c.dropFile);
            PtySession session = node.run(c.line, c.name, program);
            // The screen wraps a long report; the log keeps it whole.
            ASSERT_TRUE(session.waitForText(c.says.substr(0, 40))) << session.screenText();
            EXPECT_EQ(session.waitExit(), c.status);
            EXPECT_EQ(readFile(node.database()), database({NodeDoor::Alpha}));
            EXPECT_NE(takeEventLog(node.folder.path()).find(c.says), std::string::npos);
            for (const char* secret : {"ROVER", "TOPSECRET"})
                EXPECT_EQ(session.screenText().find(secret), std::string::npos) << secret;
        }
    }
}

// A caller who chose the password as his alias is only that caller, however
// the board pads it: what shows as a blank at either end (a tab, a vertical
// tab, a form feed, a no-break space) is no part of the alias the node
// takes, and the board's own tail form (the alias as the arguments) still
// names him by lines 36 and 10 whatever those ends hold.
TEST(TavorilNode, APaddedAliasThatIsThePasswordGivesAPlainVisit) {
    struct Case {
        std::string line36;
        std::vector<std::string> tail;  // none: the alias through the node's line 36
    };
    const Case cases[] = {
        {" QZMB", {}},           {"QZMB\t", {}},           {"\xFFQZMB\v", {}},
        {"QZMB ", {"QZMB"}},     {"QZMB\t", {"QZMB"}},     {"\fQZMB\xFF", {"QZMB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line 36 \"" + c.line36 + "\"");
        NodeDoor node(dropFileWith("enigma-user.sys", 36, c.line36));
        std::vector<std::string> words = {Script};
        if (c.tail.empty()) words.insert(words.end(), {"--alias-line", "36"});
        words.insert(words.end(), {node.folder.path().string(), "node1/DOOR.SYS", std::string(TAVORIL_BIN_DIR) + "/tavoril"});
        words.insert(words.end(), c.tail.begin(), c.tail.end());
        PtySession door("/bin/sh", words, "/");
        ASSERT_TRUE(door.waitForText("User: QZMB")) << door.screenText();
        door.send("[");
        ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
        EXPECT_EQ(door.rowWith("Edit:"), -1) << door.screenText();
        door.send("X");
        ASSERT_EQ(door.waitExit(), 0) << door.screenText();
        EXPECT_EQ(readFile(node.database()), database({NodeDoor::Alpha, Profile{.alias = "QZMB"}}));
    }
}

}  // namespace
}  // namespace tavoril::test
