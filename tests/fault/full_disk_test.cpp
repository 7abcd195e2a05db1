// A full disk at the save, two ways: a file-size limit set for the program
// (as a quota would), at every size from nothing to one byte short of the
// new file, for the door and the questionnaire; and, where the tests run
// as root, a tiny file system filled up to a few pages short of the new
// file. Each time the program reports "Error 61" and the old database
// stays exactly as it was, with no temporary file beside it.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "fault_support.hpp"
#include "pty_session.hpp"
#include "scripted_visits.hpp"

namespace tavoril::test {
namespace {

// Starts the program with its file-size limit (the soft one) at `bytes`;
// this process keeps its own. A child takes the limit over at the fork.
std::unique_ptr<PtySession> startLimited(rlim_t bytes, const std::string& program, const std::string& alias,
                                         const std::filesystem::path& folder) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = std::min(bytes, saved.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limited);
    auto session = std::make_unique<PtySession>(program, std::vector<std::string>{alias}, folder);
    setrlimit(RLIMIT_FSIZE, &saved);
    return session;
}

// Runs the script to its end; true when every step showed.
bool runScript(PtySession& session, const Script& script) {
    for (const Step& step : script.steps) {
        session.send(step.keys);
        if (!session.waitForText(step.shows)) return false;
    }
    return true;
}

// The limits tried for a file of `size` bytes: nothing, one byte, each
// eighth of it, and all but its last byte.
std::vector<rlim_t> limitsBelow(std::size_t size) {
    std::vector<rlim_t> limits = {0, 1};
    for (std::size_t eighth = 1; eighth < 8; ++eighth) limits.push_back(size * eighth / 8);
    limits.push_back(size - 1);
    return limits;
}

Figures fullDiskFigures(const char* test) {
    return Figures(test, {"runs", "faults", "files_lost", "error_61_reported", "old_file_intact"});
}

TEST(FullDisk, TheDoorReportsError61AndKeepsTheOldDatabase) {
    Figures figures = fullDiskFigures("full_disk_door");
    const std::vector<Profile> stored = numberedProfiles(50);
    std::vector<Profile> saved = stored;
    saved.push_back(Profile{.alias = "NEWBIE"});
    const std::string oldFile = database(stored);
    const std::string newFile = database(saved);
    DoorFolder data(stored);

    for (int round = 0; round < scaledRuns(1); ++round) {
        for (const rlim_t limit : limitsBelow(newFile.size())) {
            SCOPED_TRACE("file-size limit " + std::to_string(limit));
            data.setDatabase(oldFile);
            auto door = startLimited(limit, "tavoril", "NEWBIE", data.path());
            ASSERT_TRUE(door->waitForText("View Profiles")) << door->screenText();
            door->send("X");
            ++figures["runs"];
            ++figures["faults"];
            EXPECT_EQ(door->waitExit(), 61) << door->screenText();
            if (door->rowWith("Error 61 at pgm-ctr:") >= 0) ++figures["error_61_reported"];
            EXPECT_GE(door->rowWith("Error 61 at pgm-ctr:"), 0) << door->screenText();
            ++figures[data.database() == oldFile ? "old_file_intact" : "files_lost"];
            EXPECT_EQ(data.database(), oldFile);
            EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});
        }
    }

    // With room for the whole file the same save goes through: the limit,
    // nothing else, was what failed it.
    data.setDatabase(oldFile);
    auto door = startLimited(newFile.size(), "tavoril", "NEWBIE", data.path());
    ASSERT_TRUE(door->waitForText("View Profiles")) << door->screenText();
    door->send("X");
    EXPECT_EQ(door->waitExit(), 0) << door->screenText();
    EXPECT_EQ(data.database(), newFile);
}

TEST(FullDisk, TheQuestionnaireReportsError61AndKeepsTheOldDatabase) {
    Figures figures = fullDiskFigures("full_disk_questionnaire");
    Script script = questionnaire();
    const std::string registered = script.steps.back().database;
    script.steps.back().shows = "Error 61 at pgm-ctr:";
    DoorFolder data({});

    for (int round = 0; round < scaledRuns(1); ++round) {
        for (const rlim_t limit : limitsBelow(registered.size())) {
            SCOPED_TRACE("file-size limit " + std::to_string(limit));
            data.setDatabase(script.initialDatabase);
            auto join = startLimited(limit, script.program, script.alias, data.path());
            ++figures["runs"];
            ++figures["faults"];
            const bool reported = runScript(*join, script);
            if (reported) ++figures["error_61_reported"];
            EXPECT_TRUE(reported) << join->screenText();
            EXPECT_EQ(join->waitExit(), 61) << join->screenText();
            ++figures[data.database() == script.initialDatabase ? "old_file_intact" : "files_lost"];
            EXPECT_EQ(data.database(), script.initialDatabase);
            EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});
        }
    }
}

TEST(FullDisk, OnAFullFileSystemTheDoorReportsError61AndKeepsTheOldDatabase) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    Figures figures = fullDiskFigures("full_disk_file_system");
    const std::vector<Profile> stored = numberedProfiles(99);
    std::vector<Profile> saved = stored;
    saved.push_back(Profile{.alias = "NEWBIE"});
    const std::string oldFile = database(stored);
    const std::string newFile = database(saved);

    TempDir scratch;
    const TinyFileSystem disk(scratch.path() / "disk", 4 * newFile.size());
    if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.whyNot();
    const std::filesystem::path folder = scratch.path() / "disk";
    std::filesystem::copy_file(dropFixture("enigma-user.sys"), folder / "DOOR.SYS");
    writeFile(folder / "TAVORIL.CFG", configFor((folder / "DOOR.SYS").string()));

    for (int round = 0; round < scaledRuns(1); ++round) {
        for (const std::size_t room : {std::size_t{0}, std::size_t{4096}, newFile.size() / 2}) {
            SCOPED_TRACE("room left " + std::to_string(room));
            std::filesystem::remove(folder / "filler");
            writeFile(folder / "TAVUSERS.DAT", oldFile);
            disk.fillLeaving(room);
            ASSERT_LT(disk.freeBytes(), newFile.size());

            PtySession door("tavoril", {"NEWBIE"}, folder);
            ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
            door.send("X");
            ++figures["runs"];
            ++figures["faults"];
            EXPECT_EQ(door.waitExit(), 61) << door.screenText();
            if (door.rowWith("Error 61 at pgm-ctr:") >= 0) ++figures["error_61_reported"];
            EXPECT_GE(door.rowWith("Error 61 at pgm-ctr:"), 0) << door.screenText();
            const std::string now = readFile(folder / "TAVUSERS.DAT");
            ++figures[now == oldFile ? "old_file_intact" : "files_lost"];
            EXPECT_EQ(now, oldFile);
            std::vector<std::string> expected = DataFiles;
            expected.push_back("filler");
            EXPECT_EQ(strayFiles(folder, expected), std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace tavoril::test
