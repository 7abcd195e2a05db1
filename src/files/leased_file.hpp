#pragma once
// A file of our own held open as it was read, so that its bytes can be
// read again later instead of kept in memory for a whole visit. Our
// programs replace their files whole, by a rename, which leaves the held
// bytes as they were. A writer in place (a SYSOP's editor, a backup
// copied over it) is held off by a read lease: the kernel sends SIGIO
// before it lets him go on, and the bytes are copied into memory then.
// SIGIO is blocked for the rest of the run and let in only inside the
// terminal's waits (terminal/posix_terminal), so the copy never breaks
// into the program's own work; one that comes outside a wait is taken
// at the next read. One file is held this way at a time.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>

namespace tavoril {

class LeasedFile {
public:
    // The file open read-only as `fd`, leased through a descriptor of its
    // own; `size` and `modified` what it was when it was opened, so that a
    // write between the open and the lease is seen. Nothing where no lease
    // can be had: another user's file, one open for writing, a file
    // system without leases, a file held already, or one changed since.
    static std::optional<LeasedFile> take(int fd, std::size_t size, const timespec& modified);
    ~LeasedFile();
    LeasedFile(LeasedFile&& other) noexcept;
    LeasedFile& operator=(LeasedFile&& other) noexcept;
    LeasedFile(const LeasedFile&) = delete;
    LeasedFile& operator=(const LeasedFile&) = delete;

    // Only the first `length` bytes count from now on: what a copy takes.
    void keepOnly(std::size_t length);
    // `length` bytes from `offset`, as they were when the file was taken,
    // with RoomAfter bytes more after them (what a scan of sixteen bytes
    // at a time needs: input_file.hpp). Nothing when they were not kept:
    // the kernel let a writer go on before they could be copied (the
    // program was stopped longer than it waits).
    static constexpr std::size_t RoomAfter = 16;
    std::optional<std::string> bytes(std::size_t offset, std::size_t length) const;

private:
    LeasedFile() = default;
    bool held_ = false;
};

}  // namespace tavoril
