// TAVORIL.LOG as the programs append to it: one whole line per event with
// its time, program, node, process and caller, created for its owner alone,
// never written through a link or into anything but a plain file, set
// aside past 1 MiB, and kept back while a save holds the folder.

#include "run/event_log.hpp"
#include "files/folder_lock.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "files/text_file.hpp"
#include "temp_dir.hpp"
#include "data/database_save.hpp"

namespace tavoril {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Each test starts from a log that names nobody and keeps no password out
// (other tests in this process may have read one).
class EventLog : public testing::Test {
protected:
    void SetUp() override {
        setLoggedNode("");
        nameLoggedCaller({});
        keepOutOfLog("");
    }
    void TearDown() override { keepOutOfLog(""); }
    const TempDir folder;
};

struct Named {
    Named(const std::string& node, const std::string& caller) {
        setLoggedNode(node);
        nameLoggedCaller({caller});
    }
    ~Named() {
        setLoggedNode("");
        nameLoggedCaller({});
    }
};

TEST_F(EventLog, ALineNamesTimeProgramNodeProcessAndCaller) {
    const std::string pid = std::to_string(getpid());
    {
        const Named named("2", "ROVER");
        appendToEventLog("tavoril", "Profile \"ALPHA\" deleted by the SYSOP", false);
    }
    {
        // Control bytes would move a reader's cursor or split the line.
        const Named named("\x1b[2J", "Zz\tTop\r\nX\x7f");
        appendToEventLog("tavjoin", "Error 61 at pgm-ctr: saveDatabase\n", true);
    }
    appendToEventLog("tavoril", "Configuration written", false);
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
    const std::vector<std::string> expected = {
        stamp + "tavoril node 2 pid " + pid + R"( caller ROVER: Profile "ALPHA" deleted by the SYSOP)",
        stamp + R"(tavjoin node \\x1B\[2J pid )" + pid + R"( caller Zz\\x09Top\\x0D\\x0AX\\x7F: Error 61 at pgm-ctr: saveDatabase\\x0A)",
        stamp + "tavoril node - pid " + pid + " caller -: Configuration written",
    };
    const std::vector<std::string> lines = linesOf(readFile(EventLogName));
    ASSERT_EQ(lines.size(), expected.size()) << readFile(EventLogName);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << lines[i];

    struct stat info {};
    ASSERT_EQ(stat(EventLogName, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the log names callers: its owner's alone";
}

// Whatever a text holds, the log holds printable ASCII alone: no byte a
// terminal acts on, whether it takes the bytes as code page 437 (0x9B
// alone is CSI to an 8-bit terminal) or as UTF-8 (C2 9B is U+009B, CSI).
TEST_F(EventLog, NoByteATerminalActsOnReachesTheLog) {
    {
        const Named named("3", "\xc2\x9b" "2J\x9b" "2J");
        appendToEventLog("tavoril",
                         "Profile Caf\x82 \xe2\x94\x80, occupation: another node's \"\x1b]0;x\x07\x9b" "31m"
                         "\xc2\x9b" "31m\\x9B\x01\" replaced by this save's",
                         false);
    }
    const std::vector<std::string> lines = linesOf(readFile(EventLogName));
    ASSERT_EQ(lines.size(), 1u);
    // UTF-8 counts as the code page character it is (U+009B has none, so
    // its bytes stay); a backslash is doubled, so \x in a text is no byte.
    EXPECT_TRUE(lines[0].ends_with(R"( caller \xC2\x9B2J\x9B2J: Profile Caf\x82 \xC4, occupation: another node's )"
                                   R"("\x1B]0;x\x07\x9B31m\xC2\x9B31m\\x9B\x01" replaced by this save's)"))
        << lines[0];
    for (char ch : lines[0]) {
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_TRUE(byte >= 32 && byte < 127) << "byte " << int{byte} << " in " << lines[0];
    }
}

// The SYSOP password is in no line, in either spelling of its letters,
// whoever's alias or whatever field holds it.
TEST_F(EventLog, TheSysopPasswordIsNeverWritten) {
    keepOutOfLog("Caf\x82");
    {
        const Named named("1", "Caf\xc3\xa9");
        appendToEventLog("tavoril", "Profile \"Caf\x82\" deleted by its owner", false);
        appendToEventLog("tavoril", "Profile ROVER, occupation: another node's \"xCaf\xc3\xa9x\" replaced", true);
    }
    const std::vector<std::string> lines = linesOf(readFile(EventLogName));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(R"log( caller (the SYSOP password): Profile "(the SYSOP password)" deleted by its owner)log"))
        << lines[0];
    EXPECT_TRUE(lines[1].ends_with(R"log(another node's "x(the SYSOP password)x" replaced)log")) << lines[1];
}

// Whatever stands in the log's place, the line is lost alone: the link's
// target is untouched, a FIFO with nobody reading holds nothing up.
TEST_F(EventLog, OnlyAPlainFileIsWritten) {
    writeFile("target", "kept\n");
    const struct {
        const char* name;
        std::function<void()> make;
    } places[] = {
        {"a link to a file", [] { std::filesystem::create_symlink("target", EventLogName); }},
        {"a link to nothing", [] { std::filesystem::create_symlink("made", EventLogName); }},
        {"a FIFO", [] { ASSERT_EQ(mkfifo(EventLogName, 0600), 0); }},
        {"a folder", [] { std::filesystem::create_directory(EventLogName); }},
    };
    for (const auto& place : places) {
        place.make();
        appendToEventLog("tavoril", "Configuration written", false);
        EXPECT_EQ(readFile("target"), "kept\n") << place.name;
        EXPECT_FALSE(std::filesystem::exists("made")) << place.name;
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(EventLogName)))
            << place.name;
        std::filesystem::remove(EventLogName);
    }
}

TEST_F(EventLog, PastOneMebibyteTheFileIsSetAsideAndANewOneBegun) {
    writeFile(OldEventLogName, "the oldest lines\n");
    const std::string full(EventLogLimit - 101, 'x');
    writeFile(EventLogName, full + "\n");
    // Still within the limit: the file stays.
    appendToEventLog("tavoril", "", false);
    ASSERT_TRUE(std::filesystem::exists(EventLogName));
    ASSERT_LE(std::filesystem::file_size(EventLogName), EventLogLimit);
    EXPECT_EQ(readFile(OldEventLogName), "the oldest lines\n");

    appendToEventLog("tavoril", "Import done: 0 profiles updated, 2 added", false);
    EXPECT_FALSE(std::filesystem::exists(EventLogName));
    const std::string old = readFile(OldEventLogName);
    EXPECT_EQ(old.rfind(full + "\n", 0), 0u) << "one old file kept, and only one";
    EXPECT_TRUE(old.ends_with(": Import done: 0 profiles updated, 2 added\n"));

    appendToEventLog("tavoril", "Configuration written", false);
    const std::vector<std::string> fresh = linesOf(readFile(EventLogName));
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_TRUE(fresh[0].ends_with(": Configuration written"));
    EXPECT_EQ(readFile(OldEventLogName), old);
}

// With a folder at TAVORIL.LOG.1 the log cannot be set aside: it is begun
// afresh in its place instead, and says so, so it stays within its limit.
TEST_F(EventLog, AFullLogThatCannotBeSetAsideIsBegunAfresh) {
    std::filesystem::create_directory(OldEventLogName);
    writeFile(std::string(OldEventLogName) + "/kept", "the SYSOP's\n");
    writeFile(EventLogName, std::string(EventLogLimit - 10, 'x') + "\n");
    for (int i = 0; i < 3; ++i) appendToEventLog("tavoril", "Configuration written", false);
    const std::vector<std::string> lines = linesOf(readFile(EventLogName));
    ASSERT_EQ(lines.size(), 3u) << "the note and the two lines after the one that filled it";
    EXPECT_TRUE(lines[0].ends_with(": TAVORIL.LOG.1 cannot be replaced (Is a directory), so the lines before this "
                                   "one were dropped to keep TAVORIL.LOG within 1 MiB: remove what stands at "
                                   "TAVORIL.LOG.1"))
        << lines[0];
    EXPECT_TRUE(lines[2].ends_with(": Configuration written"));
    EXPECT_EQ(readFile(std::string(OldEventLogName) + "/kept"), "the SYSOP's\n");
}

// A log with a second link is not the folder's own: a line appended to it
// would land in the other file too. It is set aside, and the file behind
// the other link stays as it was, its mode too.
TEST_F(EventLog, ALinkedLogIsSetAsideNotWritten) {
    writeFile("elsewhere", "somebody's\n");
    ASSERT_EQ(::chmod("elsewhere", 0664), 0);
    ASSERT_EQ(::link("elsewhere", EventLogName), 0);
    appendToEventLog("tavoril", "Configuration written", false);
    appendToEventLog("tavoril", "Import done: 0 profiles updated, 2 added", false);
    EXPECT_EQ(readFile("elsewhere"), "somebody's\n");
    struct stat info {};
    ASSERT_EQ(::stat("elsewhere", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    const std::vector<std::string> lines = linesOf(readFile(EventLogName));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with(": TAVORIL.LOG was set aside as TAVORIL.LOG.1: it had more than one link"))
        << lines[0];
    EXPECT_TRUE(lines[1].ends_with(": Configuration written"));
    ASSERT_EQ(::stat(EventLogName, &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(EventLog, LinesLoggedWhileASaveHoldsTheFolderWaitForItsEnd) {
    {
        const SaveTurn save("TAVUSERS.DAT");
        {
            const SaveTurn inner("TAVUSERS.DAT");  // the save's read and write inside one turn
            appendToEventLog("tavoril", "first", true);
        }
        appendToEventLog("tavoril", "second", true);
        EXPECT_FALSE(std::filesystem::exists(EventLogName));
    }
    const std::vector<std::string> lines = linesOf(readFile(EventLogName));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(": first"));
    EXPECT_TRUE(lines[1].ends_with(": second"));
}

// Nodes log at the same moment: every line arrives whole, none is lost.
TEST_F(EventLog, ProgramsAppendingAtOnceKeepEveryLineWhole) {
    constexpr int Writers = 4, Lines = 1000;
    const std::string filler(150, 'z');
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            for (int i = 0; i < Lines; ++i)
                appendToEventLog("tavoril", "writer " + std::to_string(w) + " line " + std::to_string(i) + " " + filler,
                                 true);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) waitpid(child, nullptr, 0);
    const std::vector<std::string> lines = linesOf(readFile(EventLogName));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Writers) * Lines);
    std::vector<int> next(Writers, 0);
    const std::regex whole(R"(.* caller -: writer (\d) line (\d+) z{150})");
    for (const std::string& line : lines) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, whole)) << line;
        const int w = std::stoi(parts[1]);
        EXPECT_EQ(std::stoi(parts[2]), next[w]++) << "each writer's lines in its order";
    }
}

}  // namespace
}  // namespace tavoril
