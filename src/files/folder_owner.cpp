#include "files/folder_owner.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavoril {

FolderOwnerIdentity::FolderOwnerIdentity() {
    struct stat folder {};
    if (::geteuid() != 0 || ::stat(".", &folder) != 0 || folder.st_uid == 0) return;
    group_ = ::getegid();
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups_.data()) != count) groups_.clear();
    switched_ = true;
    // The groups go first: once the user is no longer root, they cannot.
    if (::setgroups(0, nullptr) != 0 || ::setegid(folder.st_gid) != 0 || ::seteuid(folder.st_uid) != 0) {
        restore();
        failed_ = true;
    }
}

FolderOwnerIdentity::~FolderOwnerIdentity() { restore(); }

void FolderOwnerIdentity::restore() noexcept {
    if (!switched_) return;
    switched_ = false;
    // Root again first, which may then set the group and the groups back;
    // a step that fails leaves the rest as it is.
    if (::seteuid(0) != 0 || ::setegid(group_) != 0) return;
    if (::setgroups(groups_.size(), groups_.data()) != 0) return;
}

}  // namespace tavoril
