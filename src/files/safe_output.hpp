#pragma once
// One text file being written without ever touching the old one: the bytes
// go to a temporary file beside it (".TAVUSERS.DAT.<pid>.tmp"), and commit()
// syncs it and renames it over the old file under an exclusive lock on the
// folder's lock file (waited for at most a few seconds, then 75). Until
// then the old file stays as it was, and a failure removes the temporary
// file. A link in the old file's place is replaced, never written through.

#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

#include "files/file_access.hpp"

namespace tavoril {

// The calls that put a saved file in place: the sync of the temporary
// before its rename and the sync of the folder after it. A test points
// them elsewhere to see their order; the program never changes them.
struct SaveCalls {
    int (*fsync)(int fd) = ::fsync;
    int (*rename)(const char* from, const char* to) = std::rename;
};
SaveCalls& saveCalls();

// Gives the open file to `owner` and `group` (-1 keeps either) where this
// process may: one not run as root can give a file only to a group of its
// own. Whether it did; where it could not, the file stays its maker's.
bool giveFileTo(int fd, uid_t owner, gid_t group);

class SafeOutput {
public:
    // Fails with 76, 75, 64 or 61 when the temporary cannot be made.
    SafeOutput(const std::string& name, FileAccess access);
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    // Fails as the constructor would when this process may not make a file
    // in the folder of `name` (75 for a folder it may not write, or one on
    // a read-only file system), and makes the folder's lock file safe or
    // refuses the run (FolderLock::makeSafe). Writes nothing else, so a full
    // disk shows only at the save, which then leaves the old file whole.
    static void checkWritable(const std::string& name);

    // A write, sync or rename that fails (a full disk is 61) drops the
    // temporary file at once and leaves the old file whole.
    void write(std::string_view bytes);
    void commit();
    void abandon() noexcept;

private:
    void flush();
    void createTemporary(FileAccess access);
    [[noreturn]] void failAbandoned(int code, const char* where);

    std::string target_;
    std::string folder_;
    std::string base_;
    std::string temporary_;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace tavoril
