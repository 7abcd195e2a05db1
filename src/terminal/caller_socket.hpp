#pragma once
// The caller's own connection, where a board hands it to the programs
// instead of a terminal: a descriptor inherited across exec and named in
// the drop file (DOOR32.SYS line 2).

#include <optional>
#include <string_view>

namespace tavoril {

// The socket a board handed over, and how to speak on it: telnet on the
// caller's own connection; the bytes as they are on a board's own relay
// of it, which takes telnet off what he sends and escapes what the door
// writes itself (Synchronet's socket doors), where the door's negotiation
// would reach his screen as characters and a doubled 0xFF as two.
struct HandedSocket {
    int descriptor;
    bool telnet = true;
};

// The descriptor `handle` names, when it is a whole number above 2 and
// that descriptor is open here as a connected stream socket. Nothing for
// anything else, and the programs keep standard input and output: -1,
// 0 (standard input, as a web board writes it), 1 (standard output, as
// a board under SSH writes it), a file, a pipe, a closed descriptor. A
// descriptor above 2 that is no such socket is noted in the log: the
// board meant to hand one over.
std::optional<int> callersSocket(std::string_view handle);

}  // namespace tavoril
