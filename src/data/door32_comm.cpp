#include "data/door32_comm.hpp"

#include "common/case_conv.hpp"
#include "common/text_file.hpp"

namespace tavoril {

namespace {

constexpr int DropFileNumber = 1;
constexpr int Door32Lines = 11;

}  // namespace

bool namesDoor32(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return toUpper437(slash == std::string::npos ? path : path.substr(slash + 1)) == "DOOR32.SYS";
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
