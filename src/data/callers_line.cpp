#include "data/callers_line.hpp"

#include "common/caller_socket.hpp"
#include "common/failure.hpp"
#include "common/text_file.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"

namespace tavoril {

std::optional<int> socketFromDropFile() {
    try {
        const DoorConfig config = readConfigLines(1);
        return callersSocket(readDropFile(config.dropFilePath).commHandle);
    } catch (const ProgramFailure&) {
        TextFile::abandonAll();
        return std::nullopt;
    }
}

}  // namespace tavoril
