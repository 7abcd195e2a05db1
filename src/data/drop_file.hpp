#pragma once
// The drop file the BBS writes for the caller, in whichever of the formats
// boards write: its file name says which, in any letter case.
//
//   DOOR.SYS      15 to 52 lines (any other name is read as this too)
//   DOOR32.SYS    11 lines
//   CHAIN.TXT     the first 16 of its lines (writers number the rest
//                 differently)
//   DORINFOn.DEF  12 or 13 lines; n, a digit or none, is the node
//   BBSDEV.DRP    19 lines, UTF-8
//
// Lines end as the file's first line does (LineEnds::AsTheFirstLine), so
// a CR a caller put into a field never moves the fields after it.
//
// From each the programs take the same facts, where the format has them:
// the node, the caller's name and alias, his security level, the time left
// on the call, and from the two that say them the rows of his screen and
// his character set. A fact a format lacks, or a line that holds nothing
// usable for it (a word for a number, a negative, 0, a time in the past),
// is none, as in a DOOR.SYS of fifteen lines: nothing is guessed, and no
// value can give a right or end a visit early.
//
// The lines are never shown or logged: DOOR.SYS line 14 may hold the
// caller's own password.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "text/code_page.hpp"

namespace tavoril {

enum class DropFormat { DoorSys, Door32Sys, ChainTxt, DorInfo, BbsDevDrp };

struct DropFileInfo {
    DropFormat format = DropFormat::DoorSys;
    std::string nodeNumber;      // DOOR.SYS 4, DOOR32.SYS 11, DORINFOn's n, BBSDEV.DRP 18
    std::string callerFullName;  // DOOR.SYS 10, DOOR32.SYS 6, CHAIN.TXT 3, DORINFO 7 and 8, BBSDEV.DRP 4
    std::string callerAlias;     // DOOR.SYS 36, DOOR32.SYS 7, CHAIN.TXT 2, DORINFO 7 and 8, BBSDEV.DRP 4
    std::string securityLevel;   // DOOR.SYS 15, DOOR32.SYS 8, CHAIN.TXT 11, DORINFO 11, BBSDEV.DRP 17
    // The time left as the file counts it (DOOR.SYS 18 or 19, DOOR32.SYS
    // 9, CHAIN.TXT 16, DORINFO 12), or BBSDEV.DRP's log-off moment (11).
    std::optional<std::chrono::seconds> timeLeft;
    std::optional<std::chrono::sys_seconds> logOffAt;
    std::optional<int> screenRows;           // CHAIN.TXT 10, BBSDEV.DRP 7
    std::optional<WireEncoding> encoding;    // BBSDEV.DRP 12
    // How the board hands over the caller's line, as the file says it,
    // for the socket mode to judge: DOOR32.SYS lines 1 (0 local, 1 serial,
    // 2 telnet) and 2 (a descriptor, or -1), BBSDEV.DRP lines 2 (local,
    // stdio, socket, ...) and 3 (a descriptor).
    std::string commType;
    std::string commHandle;
    // The socket is the board's own relay of the caller's line, which has
    // taken telnet off it: a DOOR32.SYS whose line 4 names Synchronet.
    bool socketIsBoardsRelay = false;
};

// The format a drop file's name stands for, in any letter case.
DropFormat dropFormatOfName(std::string_view fileName);
// The format of the drop file at `path`, found as readDropFile finds it,
// without reading it.
DropFormat dropFormatOfFile(const std::string& path);

// The time left on the call: what the file counted, or until its log-off
// moment from `now`; none when that is past. Past 366 days it is 366
// days.
std::optional<std::chrono::seconds> callerTimeLeft(
    const DropFileInfo& info, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Where the caller's drop file is: this node's, where tavoril-node names
// one (TAVORIL_DROP_FILE), else `configured`, line 1 of TAVORIL.CFG.
std::string callersDropFilePath(const std::string& configured);

// Reads the drop file at `path`; where no file has that name exactly, the
// one whose name differs only in letter case. Fails with 53 when it is
// missing (76 when its folder is; 53 too, naming them, when several names
// differ only in case), with 75 when no plain file stands there, and with
// 62 when it is shorter than its format's least length. A link to it, or
// /dev/fd/3, is followed: the file is the host's, and a descriptor's file
// decides the format by its own name.
DropFileInfo readDropFile(const std::string& path);

// The alias a node takes from the drop file: `line` is the line the SYSOP
// named (TAVORIL_ALIAS_LINE), which must be one of the format's name
// lines (DOOR.SYS 10 or 36, DOOR32.SYS 6 or 7, CHAIN.TXT 3 or 2, DORINFO
// 7, BBSDEV.DRP 4). What shows as a blank at its ends is no part of it.
// `refusal` says why the node cannot start instead: not such a line, a
// line that holds no alias, or an alias that spells one of the door's
// switches. `path` names the file in it.
struct NodeAlias {
    std::string alias;
    std::string refusal;  // empty when the alias is taken
};
NodeAlias nodeAlias(const DropFileInfo& info, std::string_view line, const std::string& path);

}  // namespace tavoril
