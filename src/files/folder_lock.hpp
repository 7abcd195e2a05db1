#pragma once
// The folder's lock file, TAVORIL.LCK, and the turns it gives the programs
// that save into that folder.

#include <chrono>
#include <memory>
#include <string>

#include "run/event_log.hpp"

namespace tavoril {

// In every folder the programs save into; empty, and safe to delete while
// no program runs.
inline constexpr const char* LockFileName = "TAVORIL.LCK";

// An exclusive lock on the folder's lock file, so that two savers of the
// same folder take turns. The file is made for the programs' own user
// alone (0600), so no other local user can open it, let alone hold it. One
// that another user could hold (another user's, open to others, or with a
// second link) is replaced, under its own lock, by a new one that is safe;
// the runs that waited on the old one take their turn on the new one. A
// link or anything but a regular file in its place is refused (75).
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

    // At start, before a caller can type: the lock file in place made one
    // no other user can hold, or the run refused (75) with a report that
    // names it and what to do, where it cannot be: a link or other special
    // file, another user's file this user may not open, one another process
    // holds past the bound. A missing one is left to the first save.
    static void makeSafe(const std::string& folder);

private:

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
