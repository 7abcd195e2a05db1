#include "common/safe_output.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "common/event_log.hpp"
#include "common/failure.hpp"
#include "common/file_names.hpp"

namespace tavoril {

namespace {

constexpr size_t FlushSize = size_t{64} * 1024;
constexpr const char* TemporarySuffix = ".tmp";

std::string temporaryPrefix(const std::string& base) { return "." + base + "."; }

// The process id in one of our temporary names for `base`, if it is one.
std::optional<pid_t> temporaryOwner(const std::string& entry, const std::string& base) {
    const std::string prefix = temporaryPrefix(base);
    const std::string suffix = TemporarySuffix;
    if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    const std::string digits = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return static_cast<pid_t>(std::stol(digits));
}

bool processAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A writer holds a lock on its temporary file from the moment it makes it
// until it has renamed it; a file nobody holds is left over from a writer
// that was killed. Removed only when that is certain.
void removeIfAbandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

void removeStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const auto owner = temporaryOwner(entry->d_name, base);
        if (!owner || *owner == ::getpid() || processAlive(*owner)) continue;
        removeIfAbandoned(fileInFolder(folder, entry->d_name));
    }
    ::closedir(dir);
}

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

// The rename is kept only once the folder itself is synced.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    saveCalls().fsync(fd);
    ::close(fd);
}

// A lock file the programs made belongs to the folder's owner, the BBS's
// user, even when root made it: otherwise his saves could not open it.
void giveToFolderOwner(int fd, const std::string& folder) {
    struct stat owner {};
    if (::stat(folder.c_str(), &owner) == 0) (void)::fchown(fd, owner.st_uid, owner.st_gid);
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

// An exclusive lock on the folder's lock file, so that two savers of the
// same folder take turns. The file is made for the programs' own user
// alone (0600), so no other local user can open it, let alone hold it;
// a link or anything but a regular file in its place is refused (75).
// Where the file system has no locks the rename alone still replaces the
// file in one step.
//
// Another saver holds it for the few milliseconds of a rename; a process
// of the same user could hold it for ever, so the wait has a bound and
// then fails (75: the file cannot be written now). A hang-up does not cut
// the wait short: a save is what a hang-up starts, and the bound ends the
// wait soon enough (before a host that kills 10 s after its SIGHUP).
class FolderLock {
public:
    static constexpr std::chrono::seconds Patience{5};
    static constexpr std::chrono::milliseconds Pause{20};

    explicit FolderLock(const std::string& folder) : fd_(openLockFile(folder)), openError_(fd_ < 0 ? errno : 0) {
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
    ~FolderLock() {
        if (fd_ < 0) return;
        --held.depth;
        ::close(fd_);  // the outermost one also releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int openError() const { return openError_; }
    bool locked() const { return locked_; }

private:
    // False where the file system has no locks; fails when the bound passes.
    bool takeLock() {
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

    int fd_;
    int openError_;
    bool locked_ = false;
    EventLogHold logHold_;  // let go after the lock: the log waits its turn
};

namespace {

// Replacing the file keeps who it belongs to (and, for a shared file, who
// may read it), as rewriting it in place would. Only a regular file counts:
// a link in its place is replaced, and what it points to lends nothing.
void keepOwnerAndMode(int fd, const std::string& target, FileAccess access) {
    struct stat old {};
    const bool existed = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (existed && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (access == FileAccess::OwnerOnly) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    } else if (existed) {
        ::fchmod(fd, old.st_mode & 0777);
    }
}

std::string temporaryName(const std::string& folder, const std::string& base) {
    return fileInFolder(folder, temporaryPrefix(base) + std::to_string(::getpid()) + TemporarySuffix);
}

// The temporary file, made afresh: -1 with errno when it cannot be.
int createNew(const std::string& temporary, mode_t mode) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary.c_str(), flags, mode);
    if (fd < 0 && errno == EEXIST) {
        // Our own name, so left by an earlier process that had our id.
        removeIfAbandoned(temporary);
        fd = ::open(temporary.c_str(), flags, mode);
    }
    return fd;
}

}  // namespace

void SafeOutput::checkWritable(const std::string& name) {
    // A save makes its temporary file in the folder: that takes writing
    // and searching it, as this process is. The kernel answers for the
    // folder's modes, its ACL and a read-only mount alike; "/." makes a
    // plain file in the folder's place fail as it would for the save.
    const std::string folder = fileInFolder(folderOfFile(name), ".");
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        fail(errorForOpen(errno, name), "checkWritable");
}

SaveCalls& saveCalls() {
    static SaveCalls calls;
    return calls;
}

SafeOutput::SafeOutput(const std::string& name, FileAccess access) {
    if (name.empty() || name.find('\0') != std::string::npos) fail(ErrBadFileName, "openOutput");
    // A symbolic link in the file's place is never written through: the
    // rename replaces the link itself, and the file it named stays as it was.
    target_ = name;
    base_ = baseNameOf(target_);
    folder_ = folderOfFile(target_);
    if (base_.empty() || base_ == "." || base_ == "..") fail(ErrBadFileName, "openOutput");

    struct stat info {};
    if (::lstat(target_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) fail(ErrPathFileAccess, "openOutput");

    // A file-size limit must show as a full disk, not kill the program
    // halfway through a save.
    std::signal(SIGXFSZ, SIG_IGN);
    createTemporary(access);
}

SafeOutput::~SafeOutput() { abandon(); }

void SafeOutput::createTemporary(FileAccess access) {
    const FolderLock lock(folder_);
    if (lock.openError() != 0) fail(errorForOpen(lock.openError(), target_), "openOutput");

    temporary_ = temporaryName(folder_, base_);
    fd_ = createNew(temporary_, access == FileAccess::OwnerOnly ? 0600 : 0666);
    if (fd_ < 0) {
        const int code = errorForOpen(errno, temporary_);
        temporary_.clear();
        fail(code, "openOutput");
    }
    // Held until the rename: it tells other savers this file is in use.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    keepOwnerAndMode(fd_, target_, access);
}

void SafeOutput::write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= FlushSize) flush();
}

void SafeOutput::flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) failAbandoned(errorForWrite(errno), "write");
        if (wrote == 0) failAbandoned(ErrDiskFull, "write");
        done += static_cast<size_t>(wrote);
    }
    buffer_.clear();
}

void SafeOutput::commit() {
    flush();
    if (saveCalls().fsync(fd_) != 0) failAbandoned(errorForWrite(errno), "close");

    const FolderLock lock(folder_);
    if (lock.openError() != 0) failAbandoned(errorForOpen(lock.openError(), target_), "close");
    if (lock.locked()) removeStaleTemporaries(folder_, base_);

    // Closing lets go of the temporary's own lock; the folder lock keeps
    // other savers from taking it for abandoned until it is renamed.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) failAbandoned(errorForWrite(errno), "close");
    if (saveCalls().rename(temporary_.c_str(), target_.c_str()) != 0) failAbandoned(errorForWrite(errno), "close");
    temporary_.clear();
    syncFolder(folder_);
}

void SafeOutput::abandon() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}

void SafeOutput::failAbandoned(int code, const char* where) {
    abandon();
    fail(code, where);
}

SaveTurn::SaveTurn(const std::string& name) : lock_(std::make_unique<FolderLock>(folderOfFile(name))) {}

SaveTurn::~SaveTurn() = default;

}  // namespace tavoril
