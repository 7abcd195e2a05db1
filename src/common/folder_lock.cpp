#include "common/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "common/failure.hpp"
#include "common/file_names.hpp"
#include "common/safe_output.hpp"

namespace tavoril {

namespace {

// The folder this process holds locked, if any: a lock taken again inside
// a hold (the save that reads the file and then writes it) is the same
// turn, not a second wait behind itself.
struct HeldFolder {
    dev_t device = 0;
    ino_t inode = 0;
    int depth = 0;
    bool locked = false;
};
HeldFolder held;

bool sameFolder(int fd) {
    struct stat info {};
    return held.depth > 0 && ::fstat(fd, &info) == 0 && info.st_dev == held.device && info.st_ino == held.inode;
}

void rememberHeld(int fd, bool locked) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) info = {};
    held = HeldFolder{info.st_dev, info.st_ino, 0, locked};
}

// A lock file the programs made belongs to the folder's owner, the BBS's
// user, even when root made it: otherwise his saves could not open it.
void giveToFolderOwner(int fd, const std::string& folder) {
    struct stat owner {};
    if (::stat(folder.c_str(), &owner) == 0) giveFileTo(fd, owner.st_uid, owner.st_gid);
    ::fchmod(fd, S_IRUSR | S_IWUSR);
}

// The folder's lock file, made when missing: -1 with errno when it cannot
// be opened (its folder cannot be written, say); fails with 75 for a link
// or anything but a regular file in its place.
int openLockFile(const std::string& folder) {
    const std::string path = fileInFolder(folder, LockFileName);
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    const bool made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ELOOP) fail(ErrPathFileAccess, "folder lock");
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(ErrPathFileAccess, "folder lock");
    }
    if (made) {
        giveToFolderOwner(fd, folder);
    } else if ((info.st_mode & 0077) != 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);  // closed to others, where it is ours
    }
    return fd;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) : fd_(openLockFile(folder)), openError_(fd_ < 0 ? errno : 0) {
    if (fd_ < 0) return;
    if (sameFolder(fd_)) {
        locked_ = held.locked;
        ++held.depth;
        return;
    }
    locked_ = takeLock();
    rememberHeld(fd_, locked_);
    ++held.depth;
}

FolderLock::~FolderLock() {
    if (fd_ < 0) return;
    --held.depth;
    ::close(fd_);  // the outermost one also releases the lock
}

bool FolderLock::takeLock() {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            fd_ = -1;
            fail(ErrPathFileAccess, "folder lock");
        }
        std::this_thread::sleep_for(Pause);
    }
    return true;
}

SaveTurn::SaveTurn(const std::string& name) : lock_(std::make_unique<FolderLock>(folderOfFile(name))) {}

SaveTurn::~SaveTurn() = default;

}  // namespace tavoril
