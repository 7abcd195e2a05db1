#include "data/drop_file.hpp"

#include "common/failure.hpp"
#include "common/text_file.hpp"

namespace tavoril {

// The lines are kept as they are and never shown or logged: line 14 may
// hold the caller's own password.
DropFileInfo readDropFile(const std::string& path) {
    const FailureSite site("readDropFile");
    constexpr int DropFileNumber = 1;
    TextFile::openInput(DropFileNumber, path);
    DropFileInfo info;
    for (std::string& line : info.lines) line = TextFile::readLine(DropFileNumber);
    TextFile::close(DropFileNumber);
    return info;
}

}  // namespace tavoril
