#include "run/failure.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "files/file_names.hpp"
#include "text/numbers.hpp"

namespace tavoril {

namespace {

const FailureSite* innermostSite = nullptr;

bool folderExists(const std::string& path) {
    const std::string folder = folderOfFile(path);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ProgramFailure::ProgramFailure(int code, std::string where) : code_(code), where_(std::move(where)) {}

FailureSite::FailureSite(const char* name) : name_(name), outer_(innermostSite) { innermostSite = this; }

FailureSite::~FailureSite() { innermostSite = outer_; }

const char* FailureSite::current() { return innermostSite != nullptr ? innermostSite->name_ : nullptr; }

void fail(int code, const std::string& where) {
    const char* site = FailureSite::current();
    throw ProgramFailure(code, site != nullptr ? std::string(site) : where);
}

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

std::string failureReport(const ProgramFailure& failure) {
    return "Error" + numberToText(static_cast<float>(failure.code())) + " at pgm-ctr: " + failure.where();
}

}  // namespace tavoril
