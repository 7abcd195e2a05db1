#include "data/drop_file.hpp"

#include <utility>

#include "common/failure.hpp"
#include "common/text_file.hpp"

namespace tavoril {

namespace {

constexpr int DropFileNumber = 1;
constexpr int AliasLineNumber = 36;

}  // namespace

// The lines are kept as they are and never shown or logged: line 14 may
// hold the caller's own password. The file is the host's, so a link to it
// (or /dev/fd/3) is followed.
DropFileInfo readDropFile(const std::string& path) {
    const FailureSite site("readDropFile");
    TextFile::openInput(DropFileNumber, path, Links::Followed);
    DropFileInfo info;
    for (std::string& line : info.lines) line = TextFile::readLine(DropFileNumber);
    // Lines 16 to 35 mean nothing here; a file that ends before line 36
    // is as good as one of fifteen lines.
    for (int number = static_cast<int>(info.lines.size()) + 1;
         number <= AliasLineNumber && !TextFile::atEnd(DropFileNumber); ++number) {
        std::string line = TextFile::readLine(DropFileNumber);
        if (number == AliasLineNumber) info.callerAlias = std::move(line);
    }
    TextFile::close(DropFileNumber);
    return info;
}

}  // namespace tavoril
