#include "data/door32_comm.hpp"

#include <filesystem>
#include <system_error>

#include "common/case_conv.hpp"
#include "common/text_file.hpp"

namespace tavoril {

namespace {

constexpr int DropFileNumber = 1;
constexpr int Door32Lines = 11;

}  // namespace

// The name of the file itself: a node's drop file handed over as
// /dev/fd/3 (tavoril-node) or through a link is named by what it is.
bool namesDoor32(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path file = std::filesystem::canonical(path, failed);
    const std::string name = (failed ? std::filesystem::path(path) : file).filename().string();
    return toUpper437(name) == "DOOR32.SYS";
}

DropFileInfo readDoor32Comm(const std::string& path) {
    TextFile::openInput(DropFileNumber, path, Links::Followed);
    DropFileInfo info;
    info.commType = TextFile::readLine(DropFileNumber);
    info.commHandle = TextFile::readLine(DropFileNumber);
    for (int number = 3; number <= Door32Lines; ++number) TextFile::readLine(DropFileNumber);
    TextFile::close(DropFileNumber);
    return info;
}

}  // namespace tavoril
