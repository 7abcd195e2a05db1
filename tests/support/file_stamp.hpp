#pragma once
// What shows a file was not written at all: the same inode, and the same
// times of its last change of contents and of its entry.

#include <sys/stat.h>

#include <filesystem>

namespace tavoril::test {

struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const std::filesystem::path& file) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) return {};
        return {info.st_ino, info.st_mtim, info.st_ctim};
    }

    bool operator==(const FileStamp& other) const {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

}  // namespace tavoril::test
