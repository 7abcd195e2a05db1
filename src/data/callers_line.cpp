#include "data/callers_line.hpp"

#include "common/caller_socket.hpp"
#include "common/failure.hpp"
#include "common/text_file.hpp"
#include "data/door32_comm.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"

namespace tavoril {

std::optional<int> socketFromDropFile() {
    try {
        // Only a DOOR32.SYS names a socket: any other drop file is left for
        // the run to read, once.
        const DoorConfig config = readConfigLines(1);
        if (!namesDoor32(config.dropFilePath)) return std::nullopt;
        return callersSocket(readDropFile(config.dropFilePath).commHandle);
    } catch (const ProgramFailure&) {
        TextFile::abandonAll();
        return std::nullopt;
    }
}

}  // namespace tavoril
