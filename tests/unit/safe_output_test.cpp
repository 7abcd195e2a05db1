// How a save puts its file in place: the calls that make it last through a
// power cut, in their order, and the wait for the folder lock, which has a
// bound.

#include "files/folder_lock.hpp"
#include "files/safe_output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "run/event_log.hpp"
#include "run/failure.hpp"
#include "files/text_file.hpp"
#include "failure_code.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

using test::failureCode;
using test::readFile;
using test::writeFile;

// What the save did, call by call, with what the folder showed then.
std::vector<std::string> calls;

std::string describe(int fd) {
    struct stat info {}, folder {};
    if (::fstat(fd, &info) != 0 || ::stat(".", &folder) != 0) return "a closed descriptor";
    if (S_ISDIR(info.st_mode)) return info.st_ino == folder.st_ino ? "the folder" : "another folder";
    return "a file of " + std::to_string(info.st_size) + " bytes";
}

int watchedSync(int fd) {
    calls.push_back("sync " + describe(fd) + " while the file reads " + readFile("TAVUSERS.DAT"));
    return ::fsync(fd);
}

int watchedRename(const char* from, const char* to) {
    const bool ours = std::string(from).find(".TAVUSERS.DAT.") != std::string::npos;
    calls.push_back(std::string("rename ") + (ours ? "the temporary" : from) + " to " + to);
    return std::rename(from, to);
}

class SafeOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        saveCalls() = SaveCalls{watchedSync, watchedRename};
    }
    void TearDown() override {
        saveCalls() = SaveCalls{};
        TextFile::abandonAll();
    }
    test::TempDir dir;
};

// The new bytes reach the disk before the rename makes them the file, and
// the folder, which holds the rename, reaches it after: a power cut at any
// moment leaves the old file or the whole new one.
TEST_F(SafeOutputTest, TheFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
    writeFile("TAVUSERS.DAT", "old");
    TextFile::openOutput(1, "TAVUSERS.DAT");
    TextFile::writeText(1, "new file");
    TextFile::close(1);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "sync a file of 8 bytes while the file reads old",
                         "rename the temporary to TAVUSERS.DAT",
                         "sync the folder while the file reads new file",
                     }));
}

// A process of the programs' own user can hold the lock file. The save
// waits a few seconds for it, then fails (75) and leaves the old file whole
// and nothing beside it but the lock file; a lock let go within the wait
// holds nothing up.
TEST_F(SafeOutputTest, TheWaitForAHeldFolderLockHasABound) {
    writeFile("TAVUSERS.DAT", "old");
    TextFile::openOutput(1, "TAVUSERS.DAT");
    TextFile::writeText(1, "new");
    const int holder = ::open(LockFileName, O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(failureCode([] { TextFile::close(1); }), ErrPathFileAccess);
    EXPECT_EQ(readFile("TAVUSERS.DAT"), "old");
    EXPECT_EQ(test::folderNames("."), (std::vector<std::string>{LockFileName, "TAVUSERS.DAT"}));

    std::thread letGo([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::flock(holder, LOCK_UN);
    });
    TextFile::openOutput(1, "TAVUSERS.DAT");
    TextFile::writeText(1, "new");
    EXPECT_EQ(failureCode([] { TextFile::close(1); }), 0);
    letGo.join();
    EXPECT_EQ(readFile("TAVUSERS.DAT"), "new");
    ::close(holder);
}

// The check at start asks the kernel and makes nothing: the folder's
// entries and its modification time are as they were, so a check of a
// busy folder costs no write to its disk.
TEST_F(SafeOutputTest, TheCheckOfTheFolderWritesNothing) {
    writeFile("TAVUSERS.DAT", "old");
    std::filesystem::create_directory("sub");
    struct stat before {};
    ASSERT_EQ(::stat(".", &before), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(failureCode([] { SafeOutput::checkWritable("TAVUSERS.DAT"); }), 0);
    EXPECT_EQ(failureCode([] { SafeOutput::checkWritable("sub/TAVUSERS.DAT"); }), 0);
    struct stat after {};
    ASSERT_EQ(::stat(".", &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(test::folderNames("."), (std::vector<std::string>{"TAVUSERS.DAT", "sub"}));
    EXPECT_EQ(test::folderNames("sub"), std::vector<std::string>{});
}

// The reports are those a save there would give.
TEST_F(SafeOutputTest, TheCheckReportsWhatASaveWouldMeet) {
    writeFile("PLAIN.DAT", "a file, not a folder");
    std::filesystem::create_directory("locked");
    ::chmod("locked", 0500);
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"NOFOLDER/TAVUSERS.DAT", ErrPathNotFound},
        {"PLAIN.DAT/TAVUSERS.DAT", ErrPathNotFound},
        // Whoever may write everywhere may write here too.
        {"locked/TAVUSERS.DAT", ::geteuid() == 0 ? 0 : ErrPathFileAccess},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureCode([&] { SafeOutput::checkWritable(c.name); }), c.code) << c.name;
    ::chmod("locked", 0700);
}

int saveFails() {
    return failureCode([] {
        TextFile::openOutput(1, "TAVUSERS.DAT");
        TextFile::close(1);
    });
}

struct stat lockFileInfo() {
    struct stat info {};
    EXPECT_EQ(::lstat(LockFileName, &info), 0);
    return info;
}

// The report of the check at start for a lock file it cannot make safe; ""
// for none.
std::string refusalAtStart() {
    try {
        FolderLock::makeSafe(".");
    } catch (const RunRefused& refused) {
        EXPECT_EQ(refused.status(), ErrPathFileAccess);
        EXPECT_FALSE(refused.shown()) << "nothing has said it yet";
        return refused.what();
    }
    return "";
}

// The lock file is the programs' user's alone: made 0600, and no link or
// special file taken for it, at a save or at the check at start.
TEST_F(SafeOutputTest, TheLockFileIsOpenToItsOwnerAlone) {
    const mode_t previous = ::umask(0);
    EXPECT_EQ(saveFails(), 0);
    EXPECT_EQ(lockFileInfo().st_mode & 07777, 0600u);
    ::umask(previous);

    writeFile("elsewhere", "");
    for (const auto& plant : {std::function<int()>([] { return ::symlink("elsewhere", LockFileName); }),
                              std::function<int()>([] { return ::symlink("nowhere", LockFileName); }),
                              std::function<int()>([] { return ::mkfifo(LockFileName, 0600); }),
                              std::function<int()>([] { return ::mkdir(LockFileName, 0700); })}) {
        std::filesystem::remove(LockFileName);
        ASSERT_EQ(plant(), 0);
        EXPECT_EQ(refusalAtStart(), "TAVORIL.LCK is not a plain file; remove it while no program runs");
        EXPECT_EQ(saveFails(), ErrPathFileAccess);
        EXPECT_EQ(readFile("elsewhere"), "");
    }
    std::filesystem::remove(LockFileName);
}

// A lock file that another user could hold (one open to others, which he
// may have opened while it was; one with a second link, whose mode is that
// of another file) is replaced, at start or at a save, by one of this
// user's alone: what was opened before holds up nothing, and the file
// behind the second link stays as it was.
TEST_F(SafeOutputTest, ALockFileAnotherUserCouldHoldIsReplaced) {
    writeFile(LockFileName, "");
    ASSERT_EQ(::chmod(LockFileName, 0644), 0);
    struct stat old {};
    ASSERT_EQ(::stat(LockFileName, &old), 0);
    const int before = ::open(LockFileName, O_RDONLY);
    EXPECT_EQ(refusalAtStart(), "");
    const struct stat now = lockFileInfo();
    EXPECT_NE(now.st_ino, old.st_ino);
    EXPECT_EQ(now.st_mode & 07777, 0600u);
    EXPECT_EQ(::flock(before, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(saveFails(), 0) << "held by nobody who matters";
    ::close(before);

    writeFile("elsewhere", "somebody's");
    ASSERT_EQ(::chmod("elsewhere", 0664), 0);
    std::filesystem::remove(LockFileName);
    ASSERT_EQ(::link("elsewhere", LockFileName), 0);
    EXPECT_EQ(saveFails(), 0);
    struct stat elsewhere {};
    ASSERT_EQ(::stat("elsewhere", &elsewhere), 0);
    EXPECT_EQ(elsewhere.st_mode & 07777, 0664u);
    EXPECT_EQ(elsewhere.st_nlink, 1u);
    EXPECT_EQ(readFile("elsewhere"), "somebody's");
    EXPECT_EQ(lockFileInfo().st_mode & 07777, 0600u);
    EXPECT_EQ(test::folderNames("."), (std::vector<std::string>{LockFileName, EventLogName, "TAVUSERS.DAT", "elsewhere"}));

    // Root works as root only in a folder of root's: the lock file its BBS
    // user's runs made for themselves stays theirs.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(LockFileName, 65534, 65534), 0);
        const ino_t theirs = lockFileInfo().st_ino;
        EXPECT_EQ(refusalAtStart(), "");
        EXPECT_EQ(saveFails(), 0);
        EXPECT_EQ(lockFileInfo().st_ino, theirs);
        EXPECT_EQ(lockFileInfo().st_uid, 65534u);
    }
}

// A save waiting on a lock file that another run then replaces takes its
// turn on the new one, after that run: two runs never hold the turn at
// once, one on the old file and one on the new.
TEST_F(SafeOutputTest, AWaitOnAReplacedLockFileMovesToTheNewOne) {
    writeFile(LockFileName, "");
    const int old = ::open(LockFileName, O_RDONLY);
    ASSERT_EQ(::flock(old, LOCK_EX), 0);
    std::atomic<bool> replacementHeld{true};
    std::atomic<bool> tookItWhileHeld{false};
    std::thread waiter([&] {
        const FolderLock lock(".");
        if (replacementHeld) tookItWhileHeld = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    writeFile("fresh", "");
    const int fresh = ::open("fresh", O_RDONLY);
    ASSERT_EQ(::flock(fresh, LOCK_EX), 0);
    ASSERT_EQ(std::rename("fresh", LockFileName), 0);
    ::close(old);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    replacementHeld = false;
    ::close(fresh);
    waiter.join();
    EXPECT_FALSE(tookItWhileHeld);
}

}  // namespace
}  // namespace tavoril
