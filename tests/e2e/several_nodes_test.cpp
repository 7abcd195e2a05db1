// Several nodes on one data folder, run through scripts/tavoril-node as the
// SYSOP guide tells: one TAVORIL.CFG (its line 1 the /dev/fd/3 of older
// setups, which the script's node drop file stands in for), and each run
// reads the drop file its own node's host wrote, the alias from the line
// the SYSOP names. Two callers at once get their own rights and their own
// line 10; the older forms (the alias as arguments, or none: line 36)
// still work; a node without its drop file gets the door's report.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

const Profile Alpha{.alias = "ALPHA", .realName = "Ann Alpha", .occupation = "Pilot"};
const Profile Rover{.alias = "ROVER"};
const Profile NightOwl{.alias = "NIGHTOWL"};

// The shared data folder, and each node's folder where its host writes
// DOOR.SYS.
struct Board {
    Board() {
        writeFile(data() / "TAVORIL.CFG", configFor("/dev/fd/3"));
        writeFile(data() / "TAVUSERS.DAT", database({Alpha, Rover, NightOwl}));
    }
    std::filesystem::path data() const { return root.path(); }
    std::filesystem::path node(int n, const std::string& dropFixtureName) const {
        const std::filesystem::path folder = root.path() / ("node" + std::to_string(n));
        std::filesystem::create_directories(folder);
        if (!dropFixtureName.empty()) std::filesystem::copy_file(dropFixture(dropFixtureName), folder / "DOOR.SYS");
        return folder / "DOOR.SYS";
    }
    // A program of ours started by a node's host through the script, with
    // the alias from a line of the drop file.
    std::vector<std::string> through(const std::filesystem::path& dropFile, const std::string& program,
                                     int aliasLine) const {
        return {Script, "--alias-line", std::to_string(aliasLine), data().string(), dropFile.string(),
                std::string(TAVORIL_BIN_DIR) + "/" + program};
    }
    // The same in the older form: the alias, if any, after the program.
    std::vector<std::string> through(const std::filesystem::path& dropFile, const std::string& program,
                                     const std::vector<std::string>& arguments) const {
        std::vector<std::string> words = {Script, data().string(), dropFile.string(),
                                          std::string(TAVORIL_BIN_DIR) + "/" + program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return words;
    }
    const std::string Script = std::string(TAVORIL_SOURCE_DIR) + "/scripts/tavoril-node";
    TempDir root;
};

const std::string LegendStart = "Scroll: [ & ] | List: L | Exit: <ESC> or X";

TEST(SeveralNodes, EachRunReadsItsOwnNodesDropFile) {
    Board board;
    const auto node1 = board.node(1, "enigma-user.sys");  // John Smith, level 30, ROVER
    const auto node2 = board.node(2, "wwiv-sysop.sys");   // Ellen Ward, level 255, NIGHTOWL
    PtySession plain("/bin/sh", board.through(node1, "tavoril", 36), board.root.path());
    PtySession sysop("/bin/sh", board.through(node2, "tavoril", 36), board.root.path());
    ASSERT_TRUE(plain.waitForText("User: ROVER")) << plain.screenText();
    ASSERT_TRUE(sysop.waitForText("User: NIGHTOWL")) << sysop.screenText();

    plain.send("[");
    sysop.send("]");
    ASSERT_TRUE(plain.waitForText("User: ALPHA")) << plain.screenText();
    ASSERT_TRUE(sysop.waitForText("User: ALPHA")) << sysop.screenText();
    EXPECT_EQ(plain.row(22), LegendStart);
    EXPECT_EQ(sysop.row(22), LegendStart + " | Edit: < ENTER > | Delete: D");

    // Node 2 leaves first; node 1's save, the later one, holds his name.
    sysop.send("X");
    ASSERT_EQ(sysop.waitExit(), 0) << sysop.screenText();
    plain.send("]\r2y\r");
    ASSERT_TRUE(plain.waitForText("[2] Real Name: John Smith")) << plain.screenText();
    plain.send("XX");
    ASSERT_EQ(plain.waitExit(), 0) << plain.screenText();
    Profile named = Rover;
    named.realName = "John Smith";
    EXPECT_EQ(readFile(board.data() / "TAVUSERS.DAT"), database({Alpha, named, NightOwl}));
}

TEST(SeveralNodes, EachBoardsAliasLineAndTheOlderFormsFindTheSameProfile) {
    Board board;
    const auto synchronet = board.node(3, "synchronet-user.sys");  // ROVER in line 10, his handle in 36
    const auto wwiv = board.node(4, "wwiv-user.sys");              // John Smith in line 10, ROVER in 36
    const std::vector<std::vector<std::string>> starts = {
        board.through(synchronet, "tavoril", 10),
        board.through(wwiv, "tavoril", 36),
        board.through(wwiv, "tavoril", std::vector<std::string>{}),
        board.through(wwiv, "tavoril", {"ROVER"}),
    };
    for (const auto& start : starts) {
        PtySession door("/bin/sh", start, board.root.path());
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        EXPECT_EQ(door.row(2), "User: ROVER");
        door.send("X");
        ASSERT_EQ(door.waitExit(), 0);
    }
    EXPECT_EQ(readFile(board.data() / "TAVUSERS.DAT"), database({Alpha, Rover, NightOwl})) << "no new profile";
}

TEST(SeveralNodes, ANodeWithoutItsDropFileGetsTheReport) {
    Board board;
    const auto node4 = board.node(4, "");
    for (const char* program : {"tavoril", "tavjoin"}) {
        PtySession session("/bin/sh", board.through(node4, program, {"ROVER"}), board.root.path());
        ASSERT_TRUE(session.waitForText("Error 53 at pgm-ctr:")) << session.screenText();
        EXPECT_EQ(session.waitExit(), 53) << program;
    }
    EXPECT_EQ(readFile(board.data() / "TAVUSERS.DAT"), database({Alpha, Rover, NightOwl}));
}

}  // namespace
}  // namespace tavoril::test
