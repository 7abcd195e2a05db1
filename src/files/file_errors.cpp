#include "files/file_errors.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "files/file_names.hpp"
#include "run/failure.hpp"

namespace tavoril {

namespace {

bool folderExists(const std::string& path) {
    const std::string folder = folderOfFile(path);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int errorForOpen(int err, const std::string& path) {
    switch (err) {
    case ENOENT:
        return folderExists(path) ? ErrFileNotFound : ErrPathNotFound;
    case ENOTDIR:
    case ELOOP:
        return ErrPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return ErrBadFileName;
    case ENOSPC:
    case EDQUOT:
        return ErrDiskFull;
    default:  // EACCES, EPERM, EISDIR, EROFS, ETXTBSY, EBUSY, EMFILE, ...
        return ErrPathFileAccess;
    }
}

int errorForWrite(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
        return ErrPathFileAccess;
    case ENOENT:
    case ENOTDIR:
        return ErrPathNotFound;
    default:  // ENOSPC, EDQUOT, EFBIG, EIO, ...
        return ErrDiskFull;
    }
}

}  // namespace tavoril
