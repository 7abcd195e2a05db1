#pragma once
// A fresh folder for a test, made the current directory while it lives:
// the programs keep their files in the current directory.

#include <filesystem>
#include <string>
#include <vector>

namespace tavoril::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

void writeFile(const std::filesystem::path& name, const std::string& bytes);
// The file replaced whole, as another node saves one: a new file renamed
// over it, so a run that holds the old one still reads what it loaded.
void replaceFile(const std::filesystem::path& name, const std::string& bytes);
std::string readFile(const std::filesystem::path& name);
bool fileExists(const std::filesystem::path& name);
// The names in a folder, sorted, to show what a run left behind.
std::vector<std::string> folderNames(const std::filesystem::path& folder);
// What the programs logged in the folder's TAVORIL.LOG ("" when nothing),
// the file then removed, so that the folder shows the data files alone.
std::string takeEventLog(const std::filesystem::path& folder);
// Lines joined with CR LF, one after the last: the files' own form.
std::string crlfLines(std::initializer_list<std::string> lines);
// The count line of a TAVUSERS.DAT of that many profiles: " 12 " and CR LF.
std::string countLine(std::size_t profiles);

}  // namespace tavoril::test
