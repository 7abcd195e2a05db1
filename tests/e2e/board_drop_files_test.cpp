// The built door and tavjoin on every drop-file format, named and laid out
// as the boards that write it do (the lines from the formats' layouts,
// made-up callers): the alias through tavoril-node or as the board's tail,
// the file found in the board's letter case, SYSOP rights only from the
// levels that give them, and the caller's rows and character set where
// the board says them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

using namespace std::chrono_literals;

const std::string Script = std::string(TAVORIL_SOURCE_DIR) + "/scripts/tavoril-node";

std::string joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    return bytes;
}

std::vector<std::string> door32(const std::string& software, const std::string& level, const std::string& left) {
    return {"2", "-1", "38400", software, "1", "John Smith", "ROVER", level, left, "1", "2"};
}

std::vector<std::string> chainTxt(const std::string& rows, const std::string& level, const std::string& seconds) {
    return {"1", "ROVER", "John Smith", "", "33", "M", "0", "12/01/26", "80", rows, level, "0", "0", "1", "1",
            seconds, "X:\\", "X:\\", "SYSOP.LOG", "38400", "1", "Tavoril", "", "0", "0", "0", "0", "0", "1", "0", "0"};
}

std::vector<std::string> dorInfo(const std::string& first, const std::string& last, const std::string& level) {
    return {"Tavoril BBS", "Ellen", "Ward", "COM1", "38400 BAUD,N,8,1", "0", first, last, "Springfield", "1",
            level, "60", "-1"};
}

std::vector<std::string> bbsDev(const std::string& name, const std::string& charset, const std::string& level) {
    return {"1.0", "stdio", "", name, "7a1b", "80", "25", "Y", "N", "", "2099-01-01T00:00:00Z", charset, "en-US",
            "ENiGMA 1/2", "Tavoril BBS", "Ellen Ward", level, "2", "N"};
}

const Profile Alpha{.alias = "ALPHA"};

// A data folder with ALPHA stored and the board's drop file at
// node1/<name>; TAVORIL.CFG names `configured` there.
struct BoardFolder {
    BoardFolder(const std::string& name, const std::string& bytes, const std::string& configured) {
        std::filesystem::create_directories(folder.path() / "node1");
        writeFile(folder.path() / "node1" / name, bytes);
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "node1" / configured).string()));
        writeFile(database(), tavoril::test::database({Alpha}));
    }
    std::filesystem::path database() const { return folder.path() / "TAVUSERS.DAT"; }
    TempDir folder;
};

struct Board {
    const char* what;
    const char* name;        // as the board names the file
    std::string bytes;
    const char* configured;  // line 1 of TAVORIL.CFG, in the SYSOP's spelling
    const char* aliasLine;   // "" for the board's tail form
    const char* alias;
    bool sysop;
};

TEST(BoardDropFiles, EveryFormatFindsTheCallersProfileAndRights) {
    const Board boards[] = {
        {"Synchronet DOOR32.SYS, LF", "DOOR32.SYS", joined(door32("Synchronet 3.22a", "99", "60"), "\n"),
         "DOOR32.SYS", "7", "ROVER", false},
        {"Magicka door32.sys, configured in capitals", "door32.sys",
         joined(door32("Magicka BBS 0.9", "255", "30"), "\r\n"), "DOOR32.SYS", "", "ROVER", true},
        {"WWIV CHAIN.TXT, LF", "CHAIN.TXT", joined(chainTxt("25", "255", "3540"), "\n"), "CHAIN.TXT", "2", "ROVER",
         true},
        {"Maximus Chain.Txt by its real-name line", "Chain.Txt", joined(chainTxt("25", "10", "600"), "\r\n"),
         "CHAIN.TXT", "3", "John Smith", false},
        {"Synchronet DORINFO1.DEF, 12 lines in capitals", "DORINFO1.DEF",
         joined({"TAVORIL BBS", "ELLEN", "WARD", "COM0", "38400 BAUD,N,8,1", "0", "ROVER", "", "SPRINGFIELD", "1",
                 "50", "60"},
                "\n"),
         "DORINFO1.DEF", "7", "ROVER", false},
        {"Maximus Dorinfo1.Def, first and last name", "Dorinfo1.Def", joined(dorInfo("John", "Smith", "254"), "\r\n"),
         "dorinfo1.def", "7", "John Smith", true},
        {"ENiGMA BBSDEV.DRP, its word for SYSOP", "BBSDEV.DRP", joined(bbsDev("NightOwl", "IBM437", "sysop"), "\r\n"),
         "BBSDEV.DRP", "4", "NightOwl", true},
    };
    for (const char* program : {"tavoril", "tavjoin"}) {
        for (const Board& b : boards) {
            SCOPED_TRACE(std::string(program) + ", " + b.what);
            BoardFolder data(b.name, b.bytes, b.configured);
            std::vector<std::string> words;
            if (std::string(b.aliasLine).empty()) {
                words = {b.alias};
            } else {
                words = {Script, "--alias-line", b.aliasLine, data.folder.path().string(),
                         (data.folder.path() / "node1" / b.configured).string(),
                         std::string(TAVORIL_BIN_DIR) + "/" + program};
            }
            PtySession session(words.size() == 1 ? program : "/bin/sh", words, data.folder.path());
            if (std::string(program) == "tavjoin") {
                // A new caller's questionnaire: his profile is made under the alias.
                ASSERT_TRUE(session.waitForText("(Y/N)?")) << session.screenText();
                session.hangUp();
                EXPECT_EQ(session.waitExit(), 0);
                continue;
            }
            ASSERT_TRUE(session.waitForText("View Profiles")) << session.screenText();
            EXPECT_EQ(session.row(2), "User: " + std::string(b.alias)) << session.screenText();
            session.send("[");
            ASSERT_TRUE(session.waitForText("User: ALPHA")) << session.screenText();
            EXPECT_EQ(session.rowWith("Delete: D") >= 0, b.sysop) << session.screenText();
            session.send("X");
            ASSERT_EQ(session.waitExit(), 0) << session.screenText();
            EXPECT_EQ(readFile(data.database()), database({Alpha, Profile{.alias = b.alias}}));
        }
    }
}

// CHAIN.TXT says the caller's screen has 24 rows: the notice of his time
// goes on row 24, and the title stays on the top row.
TEST(BoardDropFiles, TheBoardsRowsPutTheNoticeOnItsBottomRow) {
    BoardFolder data("CHAIN.TXT", joined(chainTxt("24", "10", "61"), "\n"), "CHAIN.TXT");
    PtySession door("tavoril", {"ROVER"}, data.folder.path());
    ASSERT_TRUE(door.waitForText("You have 1 minute left on this call.", 20s)) << door.screenText();
    EXPECT_EQ(door.rowWith("You have 1 minute left on this call."), 23) << door.screenText();
    EXPECT_EQ(door.row(24), "");
    EXPECT_EQ(door.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(door.output().find("\x1b[6n"), std::string::npos) << "the board said the rows: nothing to ask";
    door.send("X");
    EXPECT_EQ(door.waitExit(), 0);
}

// BBSDEV.DRP names the caller's character set: the screens go out in it
// and his keys are taken in it, with no guess. A UTF-8 caller's ë split
// over two reads is ë; a code page 437 caller's ├½ sent at once (the bytes
// of ë in UTF-8) stays what he typed.
TEST(BoardDropFiles, TheBoardsCharacterSetIsTheScreensAndTheKeys) {
    const Profile zoe{.alias = "Zo\x89"};  // Zoë
    const struct {
        const char* charset;
        std::vector<std::string> reads;  // typed at the list's search
        std::string zoeOnTheWire;
        bool found;
    } cases[] = {
        {"UTF-8", {"Zo\xC3", "\xAB"}, "Zo\xC3\xAB", true},
        {"IBM437", {"Zo\xC3\xAB"}, "Zo\x89", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        BoardFolder data("BBSDEV.DRP", joined(bbsDev("ROVER", c.charset, "30"), "\r\n"), "BBSDEV.DRP");
        const std::string stored = database({Alpha, zoe, Profile{.alias = "ROVER"}});
        writeFile(data.database(), stored);
        PtySession door("/bin/sh",
                        {Script, "--alias-line", "4", data.folder.path().string(),
                         (data.folder.path() / "node1" / "BBSDEV.DRP").string(), std::string(TAVORIL_BIN_DIR) + "/tavoril"},
                        data.folder.path());
        ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
        door.send("L");
        ASSERT_TRUE(door.waitForText("Which user to view")) << door.screenText();
        EXPECT_NE(door.output().find("\n" + c.zoeOnTheWire + "\x1b[K"), std::string::npos)
            << testing::PrintToString(door.output());
        // Apart enough to be two reads, close enough to be one character.
        for (const std::string& read : c.reads) {
            door.send(read);
            std::this_thread::sleep_for(10ms);
        }
        door.send("\r");
        if (c.found) {
            ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
            EXPECT_EQ(door.rowWith("User: ROVER"), -1) << door.screenText();
        } else {
            ASSERT_TRUE(door.waitForText("No matches found.")) << door.screenText();
            door.send("\r");
            ASSERT_TRUE(door.waitForText("Which user to view")) << door.screenText();
            door.send("\r");
            ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
        }
        door.send("X");
        ASSERT_EQ(door.waitExit(), 0) << door.screenText();
        EXPECT_EQ(readFile(data.database()), stored);
    }
}

}  // namespace
}  // namespace tavoril::test
