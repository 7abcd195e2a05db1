#pragma once
// The SYSOP gate: who has the SYSOP's rights on a visit, how the password
// is told from what a caller gives, and the question asked before a
// maintenance mode may touch a folder that is already set up. The BBS
// passes the caller's alias as the command tail, and an alias can spell
// any switch or the password itself.

#include <string>
#include <string_view>

#include "terminal/console.hpp"
#include "run/failure.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"
#include "door/session_state.hpp"

namespace tavoril {

// A maintenance mode was asked for and the SYSOP password was not given:
// the program ends with nothing written and `why` in the log, since a
// caller who tried a switch sees his screen overdrawn by the board's menu,
// and so would the SYSOP if it went nowhere else. Never the answer typed.
// Its status is no error number of a failure report, as nothing failed:
// 77 is "permission denied" where exit statuses have names.
class PasswordRefused : public RunRefused {
public:
    static constexpr int Status = 77;
    explicit PasswordRefused(const char* why) : RunRefused(Status, why) {}
};

// The rights of a visit, decided once at its start.
struct VisitRights {
    // Started as the SYSOP: by the password as the tail, or by an
    // upgrade's restart, the SYSOP's own whatever password it wrote. The
    // password makes no SYSOP of a caller who chose it as his alias or
    // name on the board (namesTheCaller), nor of an alias the node took
    // from the drop file, which is always a caller's. Named so in the
    // reports; no profile is made for him.
    bool sysopStart = false;
    // The SYSOP's rights in the viewer and the editors: a SYSOP start, or
    // a caller the board ranks as SYSOP.
    bool sysopMode = false;
};
VisitRights decideRights(const DoorRun& run);

// The board ranks the caller as SYSOP: a security level of exactly 254
// or 255, or BBSDEV.DRP's word "sysop".
bool ranksSysop(const DropFileInfo& dropFile);

// Whether the drop file names the caller by `text`: his alias (DOOR.SYS
// line 36) or his name (line 10), or their lines in the other formats. A
// caller may choose the password as either on the board, and is then only
// that caller. Boards pad, trim and re-case names differently (a tab, a
// no-break space or a control byte at an end, which a screen shows as a
// blank, may be kept in one and dropped in the other), so each is compared
// without what shows as a blank at its ends, in one letter case, as code
// page 437 text.
bool namesTheCaller(std::string_view text, const DropFileInfo& dropFile);

// Asks for `password`, echoing an asterisk per key, and returns when it is
// given (isSysopPassword). Any other answer, an empty one included, is
// told in one line and ends the program through PasswordRefused, before
// anything is written. An empty password is never asked for, since no
// answer could be told apart from none: the screen says how the SYSOP
// sets one instead.
void askSysopPassword(Console& con, const std::string& password);

// Before the mode of a switch: the password asked for, then the stand-by
// screen the mode's own screens start from.
//
// Before any file is read: line 7 of the folder's TAVORIL.CFG. A folder
// without one is a first installation (or an upgrade from versions that
// kept none), with nobody to ask.
void admitSysopOfFolder(Console& con);
// Once the configuration is read: its password. The restart after an
// upgrade is the SYSOP's own, and is asked nothing more.
void admitSysopOfConfig(const DoorRun& run);

}  // namespace tavoril
