// The data folder as a careless SYSOP or a nosy local user leaves it: a
// link in a data file's place, a FIFO or a device where a file should be,
// a line without end, a count line that is no number, a caller's alias
// holding line ends, a save lock somebody else holds. Each program either
// ends at once with its report and writes nothing, or goes on with the
// database intact: it never blocks, never writes outside the folder, and
// never saves a file it cannot read back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fault_support.hpp"
#include "pty_session.hpp"
#include "scripted_visits.hpp"
#include "stored_identities.hpp"
#include "data/database_save.hpp"

namespace tavoril::test {
namespace {

namespace fs = std::filesystem;

const Profile Rover{.alias = "ROVER", .occupation = "Truck driver"};
const std::vector<std::string> Programs = {"tavoril", "tavjoin"};

// Starts `program` for a new caller and expects it to end with `report`
// (and its number as the status) before it asks anything.
void expectReport(const std::string& program, const fs::path& folder, const std::string& report,
                  Figures& figures) {
    PtySession session(program, {"NEWBIE"}, folder);
    EXPECT_TRUE(session.waitForText(report)) << program << " waiting for: " << report << "\n"
                                              << session.screenText();
    EXPECT_EQ(session.waitExit(), std::stoi(report.substr(6))) << program << " " << report;
    ++figures["runs"];
    if (session.rowWith(report) >= 0) ++figures["reported"];
}

Figures hostileFigures(const char* test) { return Figures(test, {"runs", "faults", "files_lost", "reported"}); }

// Anyone who may write the folder can put a link there to a file of
// somebody else's; a visit by a new caller must not rewrite that file.
TEST(HostileFiles, ALinkInADataFilesPlaceIsNeverReadNorWrittenThrough) {
    Figures figures = hostileFigures("hostile_links");
    const struct {
        std::string file;
        std::string report;
    } cases[] = {
        {"TAVUSERS.DAT", "Error 75 at pgm-ctr: loadDatabase"},
        {"TAVORIL.CFG", "Error 75 at pgm-ctr: readConfig"},
    };
    for (const auto& c : cases) {
        for (const std::string& program : Programs) {
            TempDir outside;
            DoorFolder data({Rover});
            const fs::path target = outside.path() / c.file;
            fs::rename(data.path() / c.file, target);
            fs::create_symlink(target, data.path() / c.file);
            const std::string before = readFile(target);
            ++figures["faults"];

            expectReport(program, data.path(), c.report, figures);
            EXPECT_TRUE(fs::is_symlink(data.path() / c.file));
            EXPECT_EQ(readFile(target), before) << program << " wrote through the link to " << c.file;
            if (readFile(target) != before) ++figures["files_lost"];
            EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});
        }
    }
}

// A FIFO blocks whoever opens it until somebody writes to it; /dev/zero
// never ends; a file of one endless line has no end to its first line.
// None of them may hold up a program or fill its memory.
TEST(HostileFiles, AFifoADeviceOrAnEndlessLineFailsAtOnce) {
    Figures figures = hostileFigures("hostile_special_files");
    enum class Put { Fifo, DevZero, EndlessLine };
    const struct {
        std::string file;  // the data file, or "drop" for the drop file
        Put put;
        std::string report;
    } cases[] = {
        {"TAVORIL.CFG", Put::Fifo, "Error 75 at pgm-ctr: readConfig"},
        {"TAVUSERS.DAT", Put::Fifo, "Error 75 at pgm-ctr: loadDatabase"},
        {"drop", Put::Fifo, "Error 75 at pgm-ctr: readDropFile"},
        {"drop", Put::DevZero, "Error 75 at pgm-ctr: readDropFile"},
        {"drop", Put::EndlessLine, "Error 9 at pgm-ctr: readDropFile"},
        {"TAVUSERS.DAT", Put::EndlessLine, "Error 9 at pgm-ctr: loadDatabase"},
    };
    for (const auto& c : cases) {
        for (const std::string& program : Programs) {
            DoorFolder data({Rover});
            const bool drop = c.file == "drop";
            const fs::path file = data.path() / (drop ? "DOOR.SYS" : c.file);
            if (drop && c.put == Put::DevZero) {
                writeFile(data.path() / "TAVORIL.CFG", configFor("/dev/zero"));
            } else {
                fs::remove(file);
                if (c.put == Put::Fifo) {
                    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                } else {
                    writeFile(file, (drop ? "" : " 1 \r\n") + std::string(1 << 22, 'z'));
                }
            }
            const std::string database = drop ? data.database() : "";
            ++figures["faults"];

            expectReport(program, data.path(), c.report, figures);
            if (drop) {
                EXPECT_EQ(data.database(), database) << program;
            }
        }
    }
}

// NEWBIE's visit, to its end: the door's, who leaves at once, or the
// questionnaire's, answered through. The profile it leaves.
Profile visitOfNewbie(const std::string& program, const fs::path& folder) {
    PtySession session(program, {"NEWBIE"}, folder);
    Profile newbie{.alias = "NEWBIE"};
    if (program == "tavoril") {
        EXPECT_TRUE(session.waitForText("View Profiles")) << session.screenText();
        session.send("X");
    } else {
        for (const Step& step : questionnaire().steps) {
            session.send(step.keys);
            EXPECT_TRUE(session.waitForText(step.shows)) << session.screenText();
        }
        session.send("\r");
        newbie = answeredQuestionnaire("NEWBIE");
    }
    EXPECT_EQ(session.waitExit(), 0) << session.screenText();
    return newbie;
}

// What the save did with the identities file: nothing written through a
// link, every profile named where a file could be written, and a word in
// the log where a folder stands in its place.
void expectIdentitiesAfterTheSave(Figures& figures, const fs::path& ids, bool folderPut, const fs::path& outside,
                                  const std::string& linked) {
    if (linked.empty()) {
        EXPECT_EQ(fs::is_directory(ids), folderPut);
    } else {
        EXPECT_EQ(readFile(outside), linked) << "written through the link";
    }
    if (fs::is_regular_file(fs::symlink_status(ids)) && everyProfileNamed()) ++figures["saved_and_named"];
    if (fs::is_directory(ids)) {
        EXPECT_NE(readFile("TAVORIL.LOG").find("TAVUSERS.IDS not written"), std::string::npos);
    } else {
        EXPECT_TRUE(everyProfileNamed());
    }
}

// TAVUSERS.IDS is an aid of the programs' own, never a reason to stop:
// whatever lies in its place, the door and the questionnaire take a new
// caller and save him at once, never blocking and never writing through a
// link, and the save names every profile in a file of its own. Only a
// folder in its place keeps it from being written: the profiles are saved
// all the same, and the SYSOP's log says so.
TEST(HostileFiles, WhateverLiesInTheIdentitiesFilesPlaceStopsNothing) {
    Figures figures("hostile_identities", {"runs", "faults", "files_lost", "saved_and_named"});
    const fs::path ids = "TAVUSERS.IDS";
    const struct {
        const char* what;
        std::function<void(const fs::path& outside)> put;
    } cases[] = {
        {"missing", [&](const fs::path&) { fs::remove(ids); }},
        {"empty", [&](const fs::path&) { writeFile(ids, ""); }},
        {"cut short", [&](const fs::path&) { writeFile(ids, readFile(ids).substr(0, 30)); }},
        {"no meaning", [&](const fs::path&) { writeFile(ids, std::string("\xff\xfe\x1b[2J\0\r\n 9 \r\nROVER\r\n", 21)); }},
        {"an endless line", [&](const fs::path&) { writeFile(ids, std::string(1 << 22, '7')); }},
        {"stale", [&](const fs::path&) { writeFile(ids, identities({Profile{.alias = "GONE"}, Rover})); }},
        {"a FIFO", [&](const fs::path&) {
             fs::remove(ids);
             ASSERT_EQ(::mkfifo(ids.c_str(), 0600), 0);
         }},
        {"a link to /dev/zero", [&](const fs::path&) {
             fs::remove(ids);
             fs::create_symlink("/dev/zero", ids);
         }},
        {"a link to another file", [&](const fs::path& outside) {
             fs::rename(ids, outside);
             fs::create_symlink(outside, ids);
         }},
        {"a folder", [&](const fs::path&) {
             fs::remove(ids);
             fs::create_directory(ids);
         }},
    };
    for (const auto& c : cases) {
        for (const std::string& program : Programs) {
            SCOPED_TRACE(std::string(c.what) + ", " + program);
            TempDir elsewhere;
            const fs::path outside = elsewhere.path() / "kept";
            DoorFolder data({Rover});
            c.put(outside);
            const std::string linked = fs::exists(outside) ? readFile(outside) : "";
            ++figures["faults"];

            const Profile newbie = visitOfNewbie(program, data.path());
            ++figures["runs"];
            const bool saved = data.database() == database({Rover, newbie});
            EXPECT_TRUE(saved);
            if (!saved) ++figures["files_lost"];
            expectIdentitiesAfterTheSave(figures, ids, std::string(c.what) == "a folder", outside, linked);
            EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});
        }
    }
}

// Through tavoril-node, a FIFO must not block either: the script opens
// no drop file, and the door reports it in both forms.
TEST(HostileFiles, AFifoAsTheDropFileGivenToTavorilNodeFailsAtOnce) {
    Figures figures = hostileFigures("hostile_node_fifo");
    const std::string script = std::string(TAVORIL_SOURCE_DIR) + "/scripts/tavoril-node";
    const std::string door = std::string(TAVORIL_BIN_DIR) + "/tavoril";
    DoorFolder data({Rover});
    writeFile(data.path() / "TAVORIL.CFG", configFor("/dev/fd/3"));
    const fs::path fifo = data.path() / "node1.sys";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> words;
        std::string report;
    } cases[] = {
        {{script, data.path().string(), fifo.string(), door, "NEWBIE"}, "Error 75 at pgm-ctr: readDropFile"},
        {{script, "--alias-line", "36", data.path().string(), fifo.string(), door},
         "Error 75 at pgm-ctr: readDropFile"},
    };
    for (const auto& c : cases) {
        PtySession session("/bin/sh", c.words, data.path());
        ++figures["faults"];
        ++figures["runs"];
        EXPECT_TRUE(session.waitForText(c.report)) << session.screenText();
        if (session.rowWith(c.report) >= 0) ++figures["reported"];
        EXPECT_EQ(session.waitExit(), 75);
        EXPECT_EQ(data.database(), database({Rover}));
    }
}

// Read as 0, the count line would leave every profile after it unread, and
// the next save would drop them all: a line that is not one whole number
// stops the program, and nothing is written. A byte-order mark before a
// good count is no part of it.
TEST(HostileFiles, ACountLineThatIsNoNumberStopsTheLoad) {
    Figures figures = hostileFigures("hostile_count_lines");
    const std::string profiles = Rover.lines() + Profile{.alias = "ALPHA"}.lines();
    const std::string mark = "\xEF\xBB\xBF";
    const std::vector<std::string> counts = {mark + "five", "\t2", "", std::string(1, '\0'), "two profiles", " 2.5 "};
    for (const std::string& count : counts) {
        for (const std::string& program : Programs) {
            DoorFolder data({});
            std::string file = count;
            file += "\r\n";
            file += profiles;
            data.setDatabase(file);
            const std::string before = data.database();
            ++figures["faults"];
            expectReport(program, data.path(), "Error 62 at pgm-ctr: loadDatabase", figures);
            EXPECT_EQ(data.database(), before) << testing::PrintToString(count);
            if (data.database() != before) ++figures["files_lost"];
        }
    }

    DoorFolder data({});
    data.setDatabase("\xEF\xBB\xBF 2 \r\n" + profiles);
    PtySession door("tavoril", {"ALPHA"}, data.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_GE(door.rowWith("User: ALPHA"), 0) << door.screenText();
    door.send("X");
    EXPECT_EQ(door.waitExit(), 0);
    EXPECT_EQ(data.database(), database({Rover, Profile{.alias = "ALPHA"}}));
}

// A BBS passes the caller's alias as the arguments, as he chose it. Line
// ends and Ctrl-Z in it would become lines of the database (or its end),
// so they are stored as blanks, and the next visit finds him again.
TEST(HostileFiles, LineEndsAndCtrlZInTheAliasAreStoredAsBlanks) {
    Figures figures("hostile_aliases", {"runs", "faults", "files_lost", "read_back"});
    for (const char* alias : {"EVIL\x1aONE", "TWO\rLINES", "NEW\nLINE", "\r\nLEADING"}) {
        DoorFolder data({Rover});
        std::string stored(alias);
        for (char& ch : stored)
            if (ch == '\r' || ch == '\n' || ch == '\x1a') ch = ' ';
        stored.erase(0, stored.find_first_not_of(' '));
        ++figures["faults"];
        ++figures["runs"];

        PtySession door("tavoril", {alias}, data.path());
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        door.send("X");
        EXPECT_EQ(door.waitExit(), 0);
        Profile newcomer{.alias = stored};
        newcomer.occupation = " ";
        EXPECT_EQ(data.database(), database({Rover, newcomer})) << testing::PrintToString(alias);
        if (data.database() != database({Rover, newcomer})) ++figures["files_lost"];

        // Read back: the questionnaire knows him and ends without a trace.
        PtySession join("tavjoin", {alias}, data.path());
        EXPECT_EQ(join.waitExit(), 0) << join.screenText();
        EXPECT_EQ(join.output(), "") << testing::PrintToString(alias);
        if (join.output().empty()) ++figures["read_back"];
    }
}

// A tail no line of the database could hold and give back, or longer than
// an alias may be: one argument of 4,097 letters, three of 1,500, one of
// 41. Both programs refuse it before anything else, with the report on the
// screen and in the log, and write nothing; the database reads as before,
// and an alias of the longest length is stored and found again.
TEST(HostileFiles, ATailTooLongToStoreIsRefusedAtStart) {
    Figures figures("hostile_long_tails", {"runs", "faults", "files_lost", "reported"});
    const std::string report = "The alias (the command tail) is longer than 40 characters; not started";
    const std::vector<std::vector<std::string>> tails = {
        {std::string(4097, 'A')}, {std::string(1500, 'B'), std::string(1500, 'C'), std::string(1500, 'D')},
        {std::string(41, 'E')}};
    DoorFolder data({Rover});
    const std::string before = data.database();
    for (const std::vector<std::string>& tail : tails) {
        for (const std::string& program : Programs) {
            PtySession session(program, tail, data.path());
            ++figures["faults"];
            ++figures["runs"];
            EXPECT_TRUE(session.waitForText(report)) << session.screenText();
            if (session.rowWith(report) >= 0) ++figures["reported"];
            EXPECT_EQ(session.waitExit(), 2) << program;
            EXPECT_EQ(data.database(), before) << program;
            if (data.database() != before) ++figures["files_lost"];
            EXPECT_TRUE(takeEventLog(data.path()).ends_with(": " + report + "\n")) << program;
        }
    }
    EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});

    const std::string longest(40, 'F');
    PtySession door("tavoril", {longest}, data.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("X");
    EXPECT_EQ(door.waitExit(), 0);
    EXPECT_EQ(data.database(), database({Rover, Profile{.alias = longest}}));
    PtySession join("tavjoin", {longest}, data.path());
    EXPECT_EQ(join.waitExit(), 0) << join.screenText();
    EXPECT_EQ(join.output(), "") << "found again: the questionnaire knows him";
}

// A process of the programs' own user can take the lock file and keep it.
// A save waits some seconds for it and then gives up with its report,
// leaving the old file; a save the lock lets go in time goes through, even
// when the caller hangs up while it waits.
// The lock as such a process takes it: held from the start.
class HeldLock {
public:
    explicit HeldLock(const fs::path& folder)
        : fd_(::open((folder / "TAVORIL.LCK").c_str(), O_RDONLY | O_CREAT, 0600)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void letGo() const { ::flock(fd_, LOCK_UN); }

private:
    int fd_;
};

TEST(HostileFiles, AFolderLockHeldByAnotherEndsTheSaveWithAReport) {
    Figures figures = hostileFigures("hostile_folder_lock");
    DoorFolder data({Rover});
    const std::string before = data.database();
    const HeldLock lock(data.path());
    {
        PtySession door("tavoril", {"NEWBIE"}, data.path());
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        door.send("X");
        ++figures["faults"];
        ++figures["runs"];
        EXPECT_TRUE(door.waitForText("Error 75 at pgm-ctr: saveDatabase")) << door.screenText();
        if (door.rowWith("Error 75 at pgm-ctr: saveDatabase") >= 0) ++figures["reported"];
        EXPECT_EQ(door.waitExit(), 75);
        EXPECT_EQ(data.database(), before);
        EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});
    }
    {
        PtySession door("tavoril", {"NEWBIE"}, data.path());
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        door.send("X");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        door.hangUp();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        lock.letGo();
        ++figures["faults"];
        ++figures["runs"];
        EXPECT_EQ(door.waitExit(), 0);
        EXPECT_EQ(data.database(), database({Rover, Profile{.alias = "NEWBIE"}}));
        if (data.database() != database({Rover, Profile{.alias = "NEWBIE"}})) ++figures["files_lost"];
    }
}

// Another local user who may read the data folder takes the folder lock
// of earlier versions and tries the lock file, and keeps what he got: a
// save goes through as if he were not there.
TEST(HostileFiles, AnotherUserCannotHoldUpASave) {
    if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root";
    Figures figures = hostileFigures("hostile_other_user_lock");
    DoorFolder data({Rover});
    fs::permissions(data.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    {
        PtySession door("tavoril", {"ROVER"}, data.path());  // its save makes the lock file
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        door.send("X");
        ASSERT_EQ(door.waitExit(), 0);
    }
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        const int folder = ::open(data.path().c_str(), O_RDONLY | O_DIRECTORY);
        const bool folderLocked = folder >= 0 && ::flock(folder, LOCK_EX) == 0;
        const int lock = ::open((data.path() / "TAVORIL.LCK").c_str(), O_RDONLY);
        const bool lockTaken = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        const char got[2] = {folderLocked ? 'F' : '-', lockTaken ? 'L' : '-'};
        if (::write(answer[1], got, 2) != 2) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(answer[1]);
    char got[3] = {};
    EXPECT_EQ(::read(answer[0], got, 2), 2);
    ::close(answer[0]);
    EXPECT_STREQ(got, "F-") << "the folder locked, the lock file not even opened";

    PtySession door("tavoril", {"NEWBIE"}, data.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("X");
    ++figures["faults"];
    ++figures["runs"];
    EXPECT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_EQ(data.database(), database({Rover, Profile{.alias = "NEWBIE"}}));
    if (data.database() != database({Rover, Profile{.alias = "NEWBIE"}})) ++figures["files_lost"];
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

// A local user other than the BBS's (uid 65533) who opens TAVORIL.LCK
// while he may read it, and takes its lock when told to. As root only.
class OtherUser {
public:
    explicit OtherUser(const fs::path& lockFile) {
        EXPECT_EQ(::pipe(toHim_), 0);
        EXPECT_EQ(::pipe(fromHim_), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::setgid(65533) != 0 || ::setuid(65533) != 0) ::_exit(1);
            const int fd = ::open(lockFile.c_str(), O_RDONLY);
            answer(fd >= 0 ? 'o' : '-');
            char command = 0;
            while (::read(toHim_[0], &command, 1) == 1) answer(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'L' : '-');
            ::_exit(0);
        }
        opened_ = heard() == 'o';
    }
    ~OtherUser() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        for (int fd : {toHim_[0], toHim_[1], fromHim_[0], fromHim_[1]}) ::close(fd);
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool opened() const { return opened_; }
    // Whether he got the lock on what he opened.
    bool takeLock() {
        EXPECT_EQ(::write(toHim_[1], "l", 1), 1);
        return heard() == 'L';
    }

private:
    void answer(char c) const {
        if (::write(fromHim_[1], &c, 1) != 1) ::_exit(1);
    }
    char heard() const {
        char c = 0;
        return ::read(fromHim_[0], &c, 1) == 1 ? c : '?';
    }
    pid_t pid_ = -1;
    int toHim_[2] = {-1, -1};
    int fromHim_[2] = {-1, -1};
    bool opened_ = false;
};

// The BBS's user's folder, given to him, with a TAVORIL.LCK as root left it.
void giveToBbsUser(const DoorFolder& data, mode_t lockMode) {
    writeFile(data.path() / "TAVORIL.LCK", "");
    ASSERT_EQ(::chmod((data.path() / "TAVORIL.LCK").c_str(), lockMode), 0);
    fs::permissions(data.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::directory_iterator(data.path()))
        if (entry.path().filename() != "TAVORIL.LCK") {
            ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
        }
    ASSERT_EQ(::chown(data.path().c_str(), 65534, 65534), 0);
}

// A TAVORIL.LCK that root made readable by all (a touch, a backup restored)
// could be held by any local user who opened it. The first start replaces
// it with one of the BBS user's alone, so what the other user opened holds
// up nothing: the save goes through although he holds its lock.
TEST(HostileFiles, ALockFileOthersCouldOpenIsReplacedAtStart) {
    if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root";
    Figures figures("hostile_root_lock_file", {"runs", "faults", "files_lost", "replaced_at_start"});
    DoorFolder data({Rover});
    giveToBbsUser(data, 0644);
    OtherUser other(data.path() / "TAVORIL.LCK");
    ASSERT_TRUE(other.opened());

    PtySession door("tavoril", {"NEWBIE"}, data.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_TRUE(other.takeLock()) << "what he opened is no longer the lock file";
    door.send("X");
    ++figures["faults"];
    ++figures["runs"];
    EXPECT_EQ(door.waitExit(), 0) << door.screenText();
    const std::string expected = database({Rover, Profile{.alias = "NEWBIE"}});
    EXPECT_EQ(data.database(), expected);
    if (data.database() != expected) ++figures["files_lost"];
    struct stat info {};
    ASSERT_EQ(::stat((data.path() / "TAVORIL.LCK").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_nlink, 1u);
    const bool replaced = takeEventLog(data.path()).find(": TAVORIL.LCK was another user's file: replaced by a new one") !=
                          std::string::npos;
    EXPECT_TRUE(replaced);
    if (replaced) ++figures["replaced_at_start"];
}

// Where the lock file cannot be made safe, both programs say so at start,
// before anything is asked, naming the file and what to do, and write
// nothing: another user already holds the one root made readable, or root
// made it for himself alone. Removed, it is made afresh by the next save.
TEST(HostileFiles, ALockFileThatCannotBeMadeSafeIsReportedAtStart) {
    if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root";
    Figures figures = hostileFigures("hostile_unsafe_lock_file");
    const struct {
        mode_t mode;
        bool held;
        std::string report;
    } cases[] = {
        {0644, true, "TAVORIL.LCK is another user's file, and another process holds it; remove it while no program runs"},
        {0600, false, "TAVORIL.LCK is another user's file that this user may not open; remove it while no program runs"},
    };
    for (const auto& c : cases) {
        DoorFolder data({Rover});
        giveToBbsUser(data, c.mode);
        const std::string before = data.database();
        OtherUser other(data.path() / "TAVORIL.LCK");
        if (c.held) {
            ASSERT_TRUE(other.takeLock());
        }
        for (const std::string& program : Programs) {
            PtySession session(program, {"NEWBIE"}, data.path());
            ++figures["faults"];
            ++figures["runs"];
            EXPECT_TRUE(session.waitForText(c.report.substr(0, 60))) << session.screenText();
            if (session.rowWith(c.report.substr(0, 60)) >= 0) ++figures["reported"];
            EXPECT_EQ(session.waitExit(), 75) << program;
            EXPECT_EQ(session.rowWith("View Profiles"), -1) << program;
            EXPECT_EQ(session.rowWith("Welcome"), -1) << program;
            EXPECT_EQ(data.database(), before);
            if (data.database() != before) ++figures["files_lost"];
            EXPECT_TRUE(takeEventLog(data.path()).ends_with(": " + c.report + "\n")) << program;
        }
        fs::remove(data.path() / "TAVORIL.LCK");
        PtySession door("tavoril", {"NEWBIE"}, data.path());
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        door.send("X");
        EXPECT_EQ(door.waitExit(), 0) << door.screenText();
        EXPECT_EQ(data.database(), database({Rover, Profile{.alias = "NEWBIE"}}));
    }
}

}  // namespace
}  // namespace tavoril::test
