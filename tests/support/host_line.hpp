#pragma once
// A program started the way a BBS host starts a door: on a pseudo-terminal
// handed over cooked (ICANON, ECHO, ISIG, ICRNL, OPOST, ONLCR and the usual
// control keys), which becomes its controlling terminal and its standard
// input, output and error; with the environment given and nothing else,
// no other descriptor open, default signal handling, in the folder given.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tavoril::test {

struct HostLine {
    int master = -1;  // our end; programs started later do not inherit it
    int slave = -1;   // the program's end, still open here (close-on-exec)
    pid_t pid = -1;
    std::chrono::steady_clock::time_point forked;  // taken just before the fork
};

// A descriptor the program inherits besides the pty, as a board hands a
// door the caller's socket: `fd` here becomes `as` in the program.
struct InheritedDescriptor {
    int fd = -1;
    int as = -1;
};

// Throws std::runtime_error when the pseudo-terminal or the process cannot
// be made. A program that cannot be run ends with status 127, or 126 when
// the folder cannot be entered.
HostLine startOnHostLine(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::filesystem::path& folder,
                         unsigned short rows, unsigned short columns, InheritedDescriptor inherited = {});

}  // namespace tavoril::test
