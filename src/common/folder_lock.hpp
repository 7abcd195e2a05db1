#pragma once
// The folder's lock file, TAVORIL.LCK, and the turns it gives the programs
// that save into that folder.

#include <chrono>
#include <memory>
#include <string>

#include "common/event_log.hpp"

namespace tavoril {

// In every folder the programs save into; empty, and safe to delete while
// no program runs.
inline constexpr const char* LockFileName = "TAVORIL.LCK";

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

    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int openError() const { return openError_; }
    bool locked() const { return locked_; }

private:
    // False where the file system has no locks; fails when the bound passes.
    bool takeLock();

    int fd_;
    int openError_;
    bool locked_ = false;
    EventLogHold logHold_;  // let go after the lock: the log waits its turn
};

// The saver's turn on the folder of `name`, held until it ends: no other
// program saves into that folder meanwhile, so a file read and then written
// back within it cannot have changed in between. Output files committed
// inside it take the same turn.
class SaveTurn {
public:
    explicit SaveTurn(const std::string& name);
    ~SaveTurn();
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;

private:
    std::unique_ptr<FolderLock> lock_;
};

}  // namespace tavoril
