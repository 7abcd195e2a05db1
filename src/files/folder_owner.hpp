#pragma once
// A run as root works on the data folder as the folder's owner. A SYSOP
// may start /CONFIG, /INSTALL or /import at the console without runuser;
// with root's rights every file the run made would be root's, so that the
// BBS's own runs could no longer write it (the log, the lock file), and
// every link the BBS's user left in the folder would lead root's writes
// and mode changes to a file of his choice. So a process whose effective
// user is root, started in a folder that belongs to another user, takes
// that user as its effective user, the folder's group as its effective
// group and no supplementary groups, before it touches any file: the
// kernel then lets it do exactly what the BBS's own runs may do, and all
// it makes is the owner's. The real and saved ids stay root's, so that
// the BBS's user can neither trace nor signal the process that holds the
// SYSOP's terminal. A folder root owns is worked on as root.

#include <sys/types.h>

#include <vector>

namespace tavoril {

class FolderOwnerIdentity {
public:
    // Takes the identity of the owner of the current folder, where it must.
    FolderOwnerIdentity();
    // Gives the process its own identity back.
    ~FolderOwnerIdentity();
    FolderOwnerIdentity(const FolderOwnerIdentity&) = delete;
    FolderOwnerIdentity& operator=(const FolderOwnerIdentity&) = delete;

    // False when the identity had to be taken and could not be: the run
    // must not touch a file.
    bool taken() const { return !failed_; }

private:
    void restore() noexcept;

    bool switched_ = false;
    bool failed_ = false;
    gid_t group_ = 0;
    std::vector<gid_t> groups_;
};

}  // namespace tavoril
