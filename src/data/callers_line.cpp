#include "data/callers_line.hpp"

#include "common/caller_socket.hpp"
#include "common/failure.hpp"
#include "common/text_file.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"

namespace tavoril {

std::optional<int> socketFromDropFile() {
    try {
        // Only DOOR32.SYS (and BBSDEV.DRP) names the caller's line; the
        // run reads whatever drop file it has again, by the same reader.
        const DoorConfig config = readConfigLines(1);
        const std::string path = callersDropFilePath(config.dropFilePath);
        const DropFileInfo info = readDropFile(path);
        if (info.commHandle.empty()) return std::nullopt;
        return callersSocket(info.commHandle);
    } catch (const ProgramFailure&) {
        TextFile::abandonAll();
        return std::nullopt;
    }
}

}  // namespace tavoril
