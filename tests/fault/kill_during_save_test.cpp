// The door killed (SIGKILL, as in a crash or a power cut) at random
// moments after the caller pressed X, while it writes a database of 100
// profiles: TAVUSERS.DAT is every time the old file or the new one, whole.
// A temporary file a kill leaves behind confuses no later run: the next
// save that gets through removes it. A kill after the database, while its
// identities are written, leaves the new database with the old
// identities file, which the next runs read as stale.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "fault_support.hpp"
#include "pty_session.hpp"

namespace tavoril::test {
namespace {

using namespace std::chrono_literals;

ino_t inodeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// How long the door takes from the X to its new file: the middle one of
// a few whole runs.
std::chrono::microseconds timeToSave(const DoorFolder& data, const std::string& oldFile) {
    std::vector<std::chrono::microseconds> times;
    for (int run = 0; run < 5; ++run) {
        data.setDatabase(oldFile);
        const ino_t before = inodeOf(data.path() / "TAVUSERS.DAT");
        PtySession door("tavoril", {"NEWBIE"}, data.path());
        EXPECT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        const auto start = std::chrono::steady_clock::now();
        door.send("X");
        while (inodeOf(data.path() / "TAVUSERS.DAT") == before &&
               std::chrono::steady_clock::now() - start < PtySession::Patience) {
            std::this_thread::sleep_for(100us);
        }
        times.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
        EXPECT_EQ(door.waitExit(), 0) << door.screenText();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The two files a run can leave, and what is there before it.
struct SaveFiles {
    std::string oldFile;
    std::string newFile;
    std::vector<std::string> strayBefore;
};

// A visit by NEWBIE that presses X and is killed `delay` later: how it ended.
std::optional<int> killedAfterX(const DoorFolder& data, std::chrono::microseconds delay) {
    PtySession door("tavoril", {"NEWBIE"}, data.path());
    EXPECT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("X");
    std::this_thread::sleep_for(delay);
    door.crash();
    return door.waitExit();
}

// A kill while the identities were written, after the database: what is
// left beside the data files is the identities' temporary alone.
bool killedWhileWritingTheIdentities(int status, const std::vector<std::string>& stray) {
    return status == -SIGKILL && !stray.empty() && std::all_of(stray.begin(), stray.end(), [](const std::string& name) {
               return name.starts_with(".TAVUSERS.IDS.");
           });
}

// The new file is whole, so this save got through and whatever earlier
// kills left is gone: all of it when it ended by itself, the database's
// temporaries at least when it was killed while it wrote the identities.
void countASaveThatGotThrough(Figures& figures, const SaveFiles& files, int status,
                              const std::vector<std::string>& stray, int run) {
    ++figures["new_file_whole"];
    if (killedWhileWritingTheIdentities(status, stray)) {
        ++figures["killed_while_writing_the_identities"];
    } else {
        EXPECT_EQ(stray, std::vector<std::string>{}) << "run " << run;
    }
    figures["temporaries_removed_by_a_later_save"] += static_cast<long>(
        std::count_if(files.strayBefore.begin(), files.strayBefore.end(), [&](const std::string& name) {
            return std::find(stray.begin(), stray.end(), name) == stray.end();
        }));
}

// What one killed run left: true when its save got through.
bool countWhatTheKillLeft(Figures& figures, const DoorFolder& data, const SaveFiles& files, int status, int run) {
    ++figures["runs"];
    ++figures["faults"];
    if (status == -SIGKILL) ++figures["killed_before_the_end"];
    const std::string now = data.database();
    const std::vector<std::string> stray = strayFiles(data.path());
    if (now == files.oldFile) {
        ++figures["old_file_kept"];
        if (stray.size() > files.strayBefore.size()) ++figures["killed_while_writing"];
        return false;
    }
    if (now == files.newFile) {
        countASaveThatGotThrough(figures, files, status, stray, run);
        return true;
    }
    ++figures["files_lost"];
    ADD_FAILURE() << "run " << run << ": TAVUSERS.DAT is neither file (" << now.size() << " bytes)";
    return false;
}

// The window follows what the kills meet, so that most of them fall while
// the door writes, whatever the speed of the machine and its load.
void followTheSaves(std::chrono::microseconds& window, int& completedLately) {
    if (completedLately > 12) window = window * 3 / 4;
    if (completedLately == 0) window = window * 5 / 4;
    completedLately = 0;
}

TEST(KillDuringSave, LeavesTheOldDatabaseOrTheNewOneWholeAndNoTemporaryForLong) {
    FaultRandom random;
    SCOPED_TRACE(random.trace());
    Figures figures("kill_during_save", {"runs", "faults", "files_lost", "killed_before_the_end",
                                         "killed_while_writing", "old_file_kept", "new_file_whole",
                                         "killed_while_writing_the_identities",
                                         "temporaries_removed_by_a_later_save"});

    const std::vector<Profile> stored = numberedProfiles(99);
    std::vector<Profile> saved = stored;
    saved.push_back(Profile{.alias = "NEWBIE"});
    SaveFiles files{database(stored), database(saved), {}};
    DoorFolder data(stored);

    // The kills fall from the X to about the rename.
    std::chrono::microseconds window = timeToSave(data, files.oldFile);
    ASSERT_EQ(data.database(), files.newFile);
    int completedLately = 0;

    const int runs = scaledRuns(300);
    for (int run = 0; run < runs; ++run) {
        data.setDatabase(files.oldFile);
        files.strayBefore = strayFiles(data.path());
        const std::optional<int> status = killedAfterX(data, random.delayUpTo(window));
        ASSERT_TRUE(status.has_value()) << "the door outlived SIGKILL";
        if (countWhatTheKillLeft(figures, data, files, *status, run)) ++completedLately;
        if (run % 25 == 24) followTheSaves(window, completedLately);
    }

    // A visit after all those kills cleans up after them.
    data.setDatabase(files.oldFile);
    PtySession door("tavoril", {"NEWBIE"}, data.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("X");
    EXPECT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_EQ(data.database(), files.newFile);
    EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavoril::test
