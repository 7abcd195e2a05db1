#include "files/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <thread>

#include "run/failure.hpp"
#include "run/failure_log.hpp"
#include "files/file_names.hpp"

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

std::string lockPath(const std::string& folder) { return fileInFolder(folder, LockFileName); }

constexpr int LockFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Why a lock file in place could be held by a user other than the
// programs' own (and root), or "" when it cannot: only a plain file of
// his, open to nobody else, with no second link is safe. Any other may be
// held by whoever opened it while he could (a file root made readable by
// all, say), and a mode change would reach the file behind a second link.
// Root works as root only in a folder of root's, whose BBS user's runs
// made the lock file theirs: it stays as it is.
std::string unsafeBecause(const struct stat& info) {
    if (info.st_uid != ::geteuid() && ::geteuid() != 0) return "another user's file";
    if (info.st_nlink != 1) return "a file with a second link";
    if ((info.st_mode & 077) != 0) return "open to other users";
    return "";
}

// Whether the lock file's name still leads to the file `fd` holds: a run
// that made it safe may have put a new one in its place meanwhile.
bool stillInPlace(int fd, const std::string& folder) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(lockPath(folder).c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The folder's lock file, made when missing: -1 with errno when it cannot
// be opened (its folder cannot be written, say, or it is another user's);
// fails with 75 for a link or anything but a regular file in its place.
int openLockFile(const std::string& folder) {
    const std::string path = lockPath(folder);
    int fd = ::open(path.c_str(), LockFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), LockFlags);
    if (fd < 0) {
        if (errno == ELOOP) fail(ErrPathFileAccess, "folder lock");
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(ErrPathFileAccess, "folder lock");
    }
    return fd;
}

// A new lock file of this user's alone in place of the unsafe one `old`,
// whose lock this process holds, so that no other run replaces it at the
// same time; the new one is locked before it takes the name, and the runs
// waiting on the old one find it gone and take their turn on the new one.
// Only the name changes: the old file, and whatever a second link of it
// leads to, stays as it was. -1 when it cannot be made.
int replaceLockFile(int old, const std::string& folder, const std::string& why) {
    const std::string fresh = fileInFolder(folder, std::string(".") + LockFileName + ".new");
    ::unlink(fresh.c_str());  // left by a run killed while replacing; none is at it now
    const int fd = ::open(fresh.c_str(), LockFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || std::rename(fresh.c_str(), lockPath(folder).c_str()) != 0) {
        if (fd >= 0) ::close(fd);
        ::unlink(fresh.c_str());
        ::close(old);
        return -1;
    }
    ::close(old);
    logEvent(std::string(LockFileName) + " was " + why + ": replaced by a new one that only this user can open");
    return fd;
}

// The lock on the file `fd` opened, taken by `deadline`, on the one in
// place and made safe where it was not: true once held, false where the
// file system has no locks, nothing when the deadline passed (or the file
// could not be opened or made anew); `fd` is then closed.
std::optional<bool> takeTurn(int& fd, const std::string& folder, std::chrono::steady_clock::time_point deadline) {
    while (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(FolderLock::Pause);
            continue;
        }
        if (!stillInPlace(fd, folder)) {
            ::close(fd);
            fd = openLockFile(folder);
            continue;
        }
        struct stat info {};
        const std::string why = ::fstat(fd, &info) == 0 ? unsafeBecause(info) : "gone";
        if (!why.empty()) fd = replaceLockFile(fd, folder, why);
        if (fd >= 0) return true;
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
    return std::nullopt;
}

[[noreturn]] void refuseUnsafe(const std::string& why) {
    throw RunRefused(ErrPathFileAccess,
                     std::string(LockFileName) + " is " + why + "; remove it while no program runs", false);
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) : fd_(openLockFile(folder)), openError_(fd_ < 0 ? errno : 0) {
    if (fd_ < 0) return;
    if (sameFolder(fd_)) {
        locked_ = held.locked;
        ++held.depth;
        return;
    }
    const std::optional<bool> locked = takeTurn(fd_, folder, std::chrono::steady_clock::now() + Patience);
    if (!locked) fail(ErrPathFileAccess, "folder lock");
    locked_ = *locked;
    rememberHeld(fd_, locked_);
    ++held.depth;
}

FolderLock::~FolderLock() {
    if (fd_ < 0) return;
    --held.depth;
    ::close(fd_);  // the outermost one also releases the lock
}

void FolderLock::makeSafe(const std::string& folder) {
    struct stat info {};
    const std::string path = lockPath(folder);
    if (::lstat(path.c_str(), &info) != 0) return;  // the first save makes it, safe
    if (!S_ISREG(info.st_mode)) refuseUnsafe("not a plain file");
    const std::string why = unsafeBecause(info);
    if (why.empty()) return;
    int fd = ::open(path.c_str(), LockFlags);
    if (fd < 0) refuseUnsafe(why + " that this user may not open");
    if (takeTurn(fd, folder, std::chrono::steady_clock::now() + Patience) == std::nullopt)
        refuseUnsafe(why + ", and another process holds it");
    if (fd >= 0) ::close(fd);
}

SaveTurn::SaveTurn(const std::string& name) : lock_(std::make_unique<FolderLock>(folderOfFile(name))) {}

SaveTurn::~SaveTurn() = default;

}  // namespace tavoril
