// A file name taken apart by text alone gives the folder and the name that
// the file-system library gives, on every kind of name a SYSOP may write.

#include "files/file_names.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tavoril {
namespace {

TEST(FileNames, FolderAndNameAsTheFileSystemLibraryTakesThemApart) {
    for (const std::string name : {"TAVUSERS.DAT", "a/b/c.dat", "/c.dat", "a//b", "dir/", "/", "//x", "a/b//",
                                   "./T.DAT", "../x/y", "x/./y", "/home/bbs/door/", "", "a b/c d"}) {
        const std::filesystem::path path(name);
        const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
        EXPECT_EQ(folderOfFile(name), folder) << '"' << name << '"';
        EXPECT_EQ(baseNameOf(name), path.filename().string()) << '"' << name << '"';
    }
}

TEST(FileNames, NameInFolder) {
    EXPECT_EQ(fileInFolder(".", "TAVUSERS.DAT"), "TAVUSERS.DAT");
    EXPECT_EQ(fileInFolder("/bbs/door", "TAVUSERS.DAT"), "/bbs/door/TAVUSERS.DAT");
    EXPECT_EQ(fileInFolder("/", "x"), "/x");
    EXPECT_EQ(fileInFolder("a/", "x"), "a/x");
}

}  // namespace
}  // namespace tavoril
