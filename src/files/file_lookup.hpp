#pragma once
// Where a host's file really is when the SYSOP names it: boards differ in
// the letter case of the names they write (DOOR.SYS, door.sys, Door.Sys),
// and a descriptor path (/dev/fd/3) stands for a file of some other name.

#include <string>

namespace tavoril {

// The name itself when its folder holds an entry of that name (of any
// kind, a link to nowhere too); else the one entry whose name differs
// from it only in the case of its ASCII letters. When several do, the
// program fails with 53, the report naming them all, since any of them
// could be the board's; when none does (or there is no such folder), the
// name, whose opening then reports it (53, or 76).
std::string nameInAnyCase(const std::string& name);

// The name of the file an open descriptor's path (/dev/fd/N,
// /proc/self/fd/N) stands for, as the system tells it; any other path
// stands for itself.
std::string nameBehind(const std::string& path);

}  // namespace tavoril
