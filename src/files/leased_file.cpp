#include "files/leased_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

namespace tavoril {
namespace {

// More than the longest file the programs load (100 profiles of 18 lines
// of 4,096 bytes and their count): a tail past them is never copied.
constexpr std::size_t MostBytesHeld = std::size_t{8} << 20;

// The one file held, shared with the signal handler. The handler runs
// only where SIGIO is let in (inside a wait), never while this is changed.
struct Held {
    int fd = -1;
    std::size_t length = 0;  // the bytes that count
    off_t size = 0;
    timespec modified{};
    char* copy = nullptr;  // once copied
    std::size_t copyLength = 0;
    volatile sig_atomic_t copied = 0;
    bool lost = false;  // copied too late: a writer had gone on
};
Held held;

bool sameMoment(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool unchanged(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_size == held.size && sameMoment(info.st_mtim, held.modified);
}

bool readAt(int fd, char* into, std::size_t length, std::size_t offset) {
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes into memory of our own, then the lease given back so that the
// writer goes on. Only calls a signal handler may make.
void copyHeldBytes() {
    if (held.copied || held.fd < 0) return;
    const std::size_t length = std::min(held.length, static_cast<std::size_t>(held.size));
    // Memory of no file: its descriptor is -1.
    // cppcheck-suppress invalidFunctionArg
    void* room = length == 0 ? nullptr : ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    bool kept = room != MAP_FAILED;
    if (kept && length > 0) kept = readAt(held.fd, static_cast<char*>(room), length, 0);
    // A writer the kernel let go on (it waits for a lease only so long)
    // has changed the file by now, or changes it while it is read.
    kept = kept && unchanged(held.fd);
    if (room != MAP_FAILED && room != nullptr && !kept) ::munmap(room, length);
    held.copy = kept ? static_cast<char*>(room) : nullptr;
    held.copyLength = kept ? length : 0;
    held.lost = !kept;
    held.copied = 1;
    ::fcntl(held.fd, F_SETLEASE, F_UNLCK);
}

void onLeaseBreak(int) {
    const int saved = errno;
    copyHeldBytes();
    errno = saved;
}

// The handler in place and SIGIO blocked, from the first lease on.
bool catchLeaseBreaks() {
    static const bool caught = [] {
        struct sigaction catcher {};
        catcher.sa_handler = onLeaseBreak;
        sigemptyset(&catcher.sa_mask);
        sigset_t leaseBreak;
        sigemptyset(&leaseBreak);
        sigaddset(&leaseBreak, SIGIO);
        return ::sigprocmask(SIG_BLOCK, &leaseBreak, nullptr) == 0 && ::sigaction(SIGIO, &catcher, nullptr) == 0;
    }();
    return caught;
}

void release() {
    if (held.fd >= 0) ::close(held.fd);  // which gives the lease back
    if (held.copy != nullptr) ::munmap(held.copy, held.copyLength);
    held.fd = -1;
    held.copy = nullptr;
    held.copyLength = 0;
    held.copied = 0;
    held.lost = false;
}

}  // namespace

std::optional<LeasedFile> LeasedFile::take(int fd, std::size_t size, const timespec& modified) {
    if (held.fd >= 0 || !catchLeaseBreaks()) return std::nullopt;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (own < 0) return std::nullopt;
    if (::fcntl(own, F_SETLEASE, F_RDLCK) != 0) {
        ::close(own);
        return std::nullopt;
    }
    held.fd = own;
    held.size = static_cast<off_t>(size);
    held.modified = modified;
    held.length = MostBytesHeld;
    if (!unchanged(own)) {
        release();
        return std::nullopt;
    }
    LeasedFile file;
    file.held_ = true;
    return file;
}

LeasedFile::~LeasedFile() {
    if (held_) release();
}

LeasedFile::LeasedFile(LeasedFile&& other) noexcept : held_(std::exchange(other.held_, false)) {}

LeasedFile& LeasedFile::operator=(LeasedFile&& other) noexcept {
    if (this != &other) {
        if (held_) release();
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void LeasedFile::keepOnly(std::size_t length) {
    if (held_ && !held.copied) held.length = std::min(length, MostBytesHeld);
}

std::optional<std::string> LeasedFile::bytes(std::size_t offset, std::size_t length) const {
    if (!held_) return std::nullopt;
    if (!held.copied) {
        // Read through the lease while it is whole: a break begun before
        // the read ended may have let a writer in, so the bytes are then
        // taken from a copy made now.
        std::string read(length + RoomAfter, '\0');
        if (readAt(held.fd, read.data(), length, offset) && ::fcntl(held.fd, F_GETLEASE) == F_RDLCK) return read;
        copyHeldBytes();
    }
    if (held.lost || offset > held.copyLength || length > held.copyLength - offset) return std::nullopt;
    std::string kept(held.copy + offset, length);
    kept.append(RoomAfter, '\0');
    return kept;
}

}  // namespace tavoril
