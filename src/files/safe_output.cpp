#include "files/safe_output.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "files/file_errors.hpp"
#include "files/file_names.hpp"
#include "files/folder_lock.hpp"
#include "run/descriptor_output.hpp"
#include "run/failure.hpp"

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

// The rename is kept only once the folder itself is synced.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    saveCalls().fsync(fd);
    ::close(fd);
}

// Replacing the file keeps who it belongs to (and, for a shared file, who
// may read it), as rewriting it in place would; owned by another user, it
// keeps its group where this user may give that. Only the folder's own
// file counts: a link in its place is replaced, and neither what it points
// to nor a file with a second link elsewhere lends anything.
void keepOwnerAndMode(int fd, const std::string& target, FileAccess access) {
    struct stat old {};
    const bool existed = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1;
    if (existed && !giveFileTo(fd, old.st_uid, old.st_gid)) giveFileTo(fd, static_cast<uid_t>(-1), old.st_gid);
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
    FolderLock::makeSafe(folderOfFile(name));
}

SaveCalls& saveCalls() {
    static SaveCalls calls;
    return calls;
}

bool giveFileTo(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group) == 0; }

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
    if (writeAll(fd_, buffer_) != buffer_.size()) failAbandoned(errorForWrite(errno), "write");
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

}  // namespace tavoril
