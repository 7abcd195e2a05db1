// The SYSOP runs /import as root, without runuser, in the BBS's data
// folder, where the BBS's user has left hard links in the place of the lock
// file and the log, to files of root's. The run does its file work as the
// folder's owner: it changes no file but the folder's own, and all it
// makes or keeps stays usable by the BBS's user.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_support.hpp"
#include "pty_session.hpp"

namespace tavoril::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t BbsUser = 65534;
constexpr gid_t BbsGroup = 65534;

struct FileState {
    std::string bytes;
    mode_t mode;
    uid_t owner;
    bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& file, std::ostream* out) {
    *out << testing::PrintToString(file.bytes) << " mode " << std::oct << file.mode << std::dec << " owner " << file.owner;
}

FileState stateOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return {readFile(file), info.st_mode & 07777, info.st_uid};
}

void giveToBbsUser(const fs::path& folder) {
    ASSERT_EQ(::chown(folder.c_str(), BbsUser, BbsGroup), 0);
    for (const auto& entry : fs::directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), BbsUser, BbsGroup), 0) << entry.path();
}

TEST(RootRuns, TouchOnlyTheFoldersOwnFilesAndLeaveThemTheOwners) {
    if (::geteuid() != 0) GTEST_SKIP() << "a run as root needs root";
    Figures figures("root_run_links", {"runs", "faults", "files_lost", "linked_files_changed"});
    TempDir elsewhere;
    const fs::path lockVictim = elsewhere.path() / "shared.conf";
    const fs::path logVictim = elsewhere.path() / "root.log";
    writeFile(lockVictim, "root's, group-writable\n");
    writeFile(logVictim, "root's own lines\n");
    ASSERT_EQ(::chmod(lockVictim.c_str(), 0664), 0);
    ASSERT_EQ(::chmod(logVictim.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(elsewhere.path().c_str(), 0755), 0);
    const FileState lockBefore = stateOf(lockVictim), logBefore = stateOf(logVictim);

    const Profile rover{.alias = "ROVER"};
    DoorFolder data({rover});
    writeFile(data.path() / "NEWUSER.DAT", "ALIAS\r\nNEWBIE\r\nEND\r\n");
    giveToBbsUser(data.path());
    // What the BBS's user can do where the kernel protects hard links only
    // for files he may not write, and anywhere where it does not.
    ASSERT_EQ(::link(lockVictim.c_str(), (data.path() / "TAVORIL.LCK").c_str()), 0);
    ASSERT_EQ(::link(logVictim.c_str(), (data.path() / "TAVORIL.LOG").c_str()), 0);

    PtySession admin("tavoril", {"/import"}, data.path());
    ASSERT_TRUE(admin.waitForText("Enter the SYSOP password:")) << admin.screenText();
    admin.send("QZMB\r");
    EXPECT_EQ(admin.waitExit(), 0) << admin.screenText();
    ++figures["runs"];
    ++figures["faults"];

    EXPECT_EQ(stateOf(lockVictim), lockBefore);
    EXPECT_EQ(stateOf(logVictim), logBefore);
    if (stateOf(lockVictim) != lockBefore || stateOf(logVictim) != logBefore) ++figures["linked_files_changed"];
    const Profile newbie{.alias = "NEWBIE", .description = std::vector<std::string>(10, "")};
    EXPECT_EQ(data.database(), database({rover, newbie}));
    if (data.database() != database({rover, newbie})) ++figures["files_lost"];

    // Everything the run made is the BBS user's, and his alone where it
    // must be: the lock file, the log, the database and its identities.
    for (const char* name : {"TAVORIL.LCK", "TAVORIL.LOG", "TAVUSERS.DAT", "TAVUSERS.IDS"}) {
        struct stat info {};
        ASSERT_EQ(::lstat((data.path() / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, BbsUser) << name;
        EXPECT_EQ(info.st_gid, BbsGroup) << name;
        EXPECT_EQ(info.st_nlink, 1u) << name;
        EXPECT_EQ(info.st_mode & S_IRWXU, unsigned{S_IRUSR | S_IWUSR}) << name;
    }
    const std::string log = readFile(data.path() / "TAVORIL.LOG");
    EXPECT_NE(log.find(": TAVORIL.LOG was set aside as TAVORIL.LOG.1: "), std::string::npos) << log;
    EXPECT_NE(log.find(": TAVORIL.LCK was another user's file: replaced by a new one"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(": Import done: 0 profiles updated, 1 added\n")) << log;
    EXPECT_EQ(strayFiles(data.path(),
                         {"DOOR.SYS", "TAVORIL.CFG", "TAVORIL.LCK", "TAVUSERS.DAT", "TAVUSERS.IDS", "NEWUSER.DAT"}),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace tavoril::test
