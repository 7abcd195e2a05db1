#pragma once
// TAVORIL.LOG, the SYSOP's own record of what happened, kept in the data
// folder by both programs: one line per event, so that a profile gone, an
// import run or a caller turned away can be looked up afterwards on a
// machine without a system log too. A line reads
//
//   2027-01-03 20:05:11 tavoril node 2 pid 4242 caller ROVER: Profile ...
//
// (a dash for a node or caller not known). The log holds plain ASCII
// alone, so that no byte of a caller's text can drive the terminal of
// whoever reads it, whatever that terminal takes the bytes for: any other
// byte (a control byte, ESC, a C1 control such as U+009B in its UTF-8 or
// its 8-bit form, a letter of the upper half) is written as \x and its
// two hex digits, UTF-8 taken as the code page character it stands for,
// and a backslash as \\. The SYSOP password is never written: wherever a
// text holds it, the log says "(the SYSOP password)".
// The log costs the caller nothing: a line that cannot be written (a full
// disk, a read-only folder, a link or anything but a plain file in the
// log's place) is lost alone and said in the system log, and nothing
// waits for it. Past 1 MiB the file becomes TAVORIL.LOG.1 (one old file
// kept) and a new one is begun; so does a log that is not the folder's
// own (one that has more than one link, so that lines would land in
// another file too, or one this user may not write), with a line that
// says why. Where TAVORIL.LOG.1 cannot be replaced (a folder stands
// there), a full log is begun afresh in place instead, its first line
// saying so: either way it never grows past the limit.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavoril {

inline constexpr const char* EventLogName = "TAVORIL.LOG";
inline constexpr const char* OldEventLogName = "TAVORIL.LOG.1";
inline constexpr std::size_t EventLogLimit = std::size_t{1024} * 1024;

// The node (drop-file line 4) the lines name from now on; empty for none.
void setLoggedNode(const std::string& node);

// Who the run is for, as the log names him: his alias in every line from
// now on (empty for none), and how a report of his visit says who he is
// ("the SYSOP", or his alias in quotes). Until he is named, a dash and
// "the caller".
struct LoggedCaller {
    std::string alias;
    std::string inReports = "the caller";
};
void nameLoggedCaller(LoggedCaller named);
const LoggedCaller& loggedCaller();

// The text no line may hold from now on: the SYSOP password, as last read
// or written (empty for none).
void keepOutOfLog(const std::string& password);

// `text` as the log writes it: ASCII alone, the secret left out. Also what
// the other copies of a report (the system log, standard error) carry.
std::string loggedText(std::string_view text);

// Appends one line for `program`. `inSystemLog` says the event has gone to
// the system log already, so a line lost here need not repeat it there.
void appendToEventLog(const char* program, const std::string& event, bool inSystemLog);

// Held while a save has the data folder locked: the lines logged meanwhile
// are written once the last hold ends, so no other node's save waits on
// the log.
class EventLogHold {
public:
    EventLogHold();
    ~EventLogHold();
    EventLogHold(const EventLogHold&) = delete;
    EventLogHold& operator=(const EventLogHold&) = delete;
};

}  // namespace tavoril
