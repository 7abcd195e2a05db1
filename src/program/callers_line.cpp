#include "program/callers_line.hpp"

#include "terminal/caller_socket.hpp"
#include "run/failure.hpp"
#include "files/text_file.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"

namespace tavoril {

std::optional<HandedSocket> socketFromDropFile() {
    try {
        // Only DOOR32.SYS and BBSDEV.DRP name the caller's line, so no
        // other is read here: the run reads its drop file, by the same
        // reader, once it has a line to report on.
        const DoorConfig config = readConfigLines(1);
        const std::string path = callersDropFilePath(config.dropFilePath);
        const DropFormat format = dropFormatOfFile(path);
        if (format != DropFormat::Door32Sys && format != DropFormat::BbsDevDrp) return std::nullopt;
        const DropFileInfo info = readDropFile(path);
        if (info.commHandle.empty()) return std::nullopt;
        const std::optional<int> socket = callersSocket(info.commHandle);
        if (!socket) return std::nullopt;
        return HandedSocket{*socket, !info.socketIsBoardsRelay};
    } catch (const ProgramFailure&) {
        TextFile::abandonAll();
        return std::nullopt;
    }
}

}  // namespace tavoril
