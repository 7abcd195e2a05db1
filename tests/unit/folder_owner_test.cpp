// A run as root in a folder another user owns works on it as that user:
// what it makes is his, and the process has its own identity back after.

#include "files/folder_owner.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run/event_log.hpp"
#include "files/folder_lock.hpp"
#include "files/text_file.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

std::vector<gid_t> groups() {
    std::vector<gid_t> list(static_cast<std::size_t>(::getgroups(0, nullptr)));
    const int count = ::getgroups(static_cast<int>(list.size()), list.data());
    list.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return list;
}

TEST(FolderOwnerIdentity, ARootRunWorksAsTheFoldersOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "a run as root needs root";
    const test::TempDir folder;
    ASSERT_EQ(::chown(".", 65534, 65533), 0);
    const gid_t group = ::getegid();
    const std::vector<gid_t> before = groups();
    {
        const FolderOwnerIdentity identity;
        ASSERT_TRUE(identity.taken());
        EXPECT_EQ(::geteuid(), 65534u);
        EXPECT_EQ(::getegid(), 65533u);
        EXPECT_EQ(groups(), std::vector<gid_t>{}) << "none of root's groups";
        TextFile::openOutput(1, "TAVUSERS.DAT");
        TextFile::close(1);
        appendToEventLog("tavoril", "Configuration written", false);
    }
    EXPECT_EQ(::geteuid(), 0u);
    EXPECT_EQ(::getegid(), group);
    EXPECT_EQ(groups(), before);
    for (const char* name : {"TAVUSERS.DAT", LockFileName, EventLogName}) {
        struct stat info {};
        ASSERT_EQ(::lstat(name, &info), 0) << name;
        EXPECT_EQ(info.st_uid, 65534u) << name;
        EXPECT_EQ(info.st_gid, 65533u) << name;
    }
}

// Root's own folder is worked on as root.
TEST(FolderOwnerIdentity, ARootRunInRootsFolderStaysRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "a run as root needs root";
    const test::TempDir folder;
    const FolderOwnerIdentity identity;
    EXPECT_TRUE(identity.taken());
    EXPECT_EQ(::geteuid(), 0u);
}

}  // namespace
}  // namespace tavoril
