#pragma once
// DOOR32.SYS, for now only as far as the caller's line goes: of its eleven
// lines, 1 (comm type) and 2 (comm or socket handle) are kept, the others
// read and left, so a visit on it knows no name, level, node or time from
// the board. The reader of every board's drop file takes this place.

#include <string>

#include "data/drop_file.hpp"

namespace tavoril {

// The file's name is DOOR32.SYS in any letter case (the path's last part,
// or that of the file a link or /dev/fd/N leads to).
bool namesDoor32(const std::string& path);

// 53 when missing (76 when its folder is), 62 when shorter than 11 lines.
DropFileInfo readDoor32Comm(const std::string& path);

}  // namespace tavoril
