// Every drop-file format on the same bytes (DOOR.SYS, DOOR32.SYS,
// CHAIN.TXT, DORINFO1.DEF, BBSDEV.DRP): any bytes give the facts of the
// format's own lines, ended as the first line ends (or error 62 when there
// are fewer lines than the format needs, 9 for a line past the longest
// among those read); the caller's name, alias and level are those lines
// as they stand (DORINFO's two name lines joined, BBSDEV.DRP's as code
// page 437), the time left the format's count in its unit, the rows and
// the character set only where a board says them, SYSOP rank only from
// exactly 254, 255 or BBSDEV.DRP's "sysop"; and the alias a node takes is
// the named line without its blank ends, never empty, never a switch,
// never longer than an alias may be.

#include "data/drop_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "door/sysop_gate.hpp"
#include "fuzz_support.hpp"
#include "text/code_page.hpp"
#include "text/storable_text.hpp"
#include "text/switch_words.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

using std::chrono::seconds;

// 366 days: what a drop file says beyond it counts as that.
constexpr long LongestCall = 366L * 24 * 60 * 60;

std::string trimmed(std::string line) {
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Digits with blanks around them, read as a number above 0, at most `most`.
std::optional<long> wholeAbove0(const std::string& text, long most = LongestCall) {
    std::string line = trimmed(text);
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    line.erase(0, line.find_first_not_of('0'));
    if (line.empty()) return std::nullopt;
    return line.size() > 9 ? most : std::min(std::stol(line), most);
}

std::optional<seconds> inSeconds(const std::string& line) {
    if (auto s = wholeAbove0(line)) return seconds(*s);
    return std::nullopt;
}

// CHAIN.TXT's seconds may come with a fraction after a point.
std::optional<seconds> inSecondsWithFraction(std::string line) {
    line = trimmed(line);
    const auto point = line.find('.');
    if (point != std::string::npos && point + 1 < line.size() &&
        line.find_first_not_of("0123456789", point + 1) == std::string::npos)
        line.erase(point);
    return inSeconds(line);
}

std::optional<seconds> inMinutes(const std::string& line) {
    if (auto m = wholeAbove0(line)) return seconds(std::min(*m * 60, LongestCall));
    return std::nullopt;
}

struct Format {
    const char* name;
    DropFormat format;
    std::size_t least, last;
    int node, fullName, alias, level;  // 0: none, or worked out below
    std::vector<int> nameLines;
};

const std::vector<Format> Formats = {
    {"DOOR.SYS", DropFormat::DoorSys, 15, 36, 4, 10, 36, 15, {10, 36}},
    {"DOOR32.SYS", DropFormat::Door32Sys, 11, 11, 11, 6, 7, 8, {6, 7}},
    {"CHAIN.TXT", DropFormat::ChainTxt, 16, 16, 0, 3, 2, 11, {2, 3}},
    {"DORINFO1.DEF", DropFormat::DorInfo, 12, 12, 0, 0, 0, 11, {7}},
    {"BBSDEV.DRP", DropFormat::BbsDevDrp, 19, 19, 18, 0, 0, 17, {4}},
};

// How the first line ends, as the reader finds it in its first read of
// 4096 bytes: LF or CR LF (or no end there, or Ctrl-Z first) is LF; a CR
// followed by anything else is CR.
char firstLineEnd(std::string_view bytes) {
    std::string_view window = bytes.substr(0, 4096);
    const std::size_t start = window.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (std::size_t i = start; i < window.size(); ++i) {
        if (window[i] == '\n' || window[i] == '\x1a') return '\n';
        if (window[i] != '\r') continue;
        if (i + 1 < window.size()) return window[i + 1] == '\n' ? '\n' : '\r';
        return window.size() == 4096 ? '\n' : '\r';
    }
    return '\n';
}

// The lines of a drop file: as every reader of ours takes them (a mark
// skipped, Ctrl-Z the end, a NUL a blank), but ended as the first line
// ends: at LF (a CR before it dropped), or at CR, the other byte kept in
// its line.
std::vector<std::string> referenceDropLines(std::string_view bytes) {
    const char end = firstLineEnd(bytes);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t stop = std::min(bytes.find(end, pos), bytes.size());
        std::string line(bytes.substr(pos, stop - pos));
        if (end == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
        std::replace(line.begin(), line.end(), '\0', ' ');
        lines.push_back(line);
        pos = stop + 1;
    }
    return lines;
}

struct Lines {
    std::vector<std::string> lines;
    std::string operator()(int n) const {
        return n >= 1 && static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n - 1)] : "";
    }
};

std::string dorInfoName(const Lines& line) {
    const std::string first = trimmed(line(7)), last = trimmed(line(8));
    if (first.empty() || last.empty()) return first.empty() ? last : first;
    return first + " " + last;
}

bool bbsDevVersionKnown(const Lines& line) {
    const std::string v = trimmed(line(1));
    return v == "1" || (v.size() > 2 && v.rfind("1.", 0) == 0 && v.find_first_not_of("0123456789", 2) == std::string::npos);
}

std::optional<seconds> referenceTimeLeft(const Format& f, const Lines& line) {
    switch (f.format) {
        case DropFormat::DoorSys:
            if (auto s = inSeconds(line(18))) return s;
            return inMinutes(line(19));
        case DropFormat::Door32Sys: {
            std::string software = trimmed(line(4));
            for (char& ch : software) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return software.rfind("wwiv", 0) == 0 ? inSeconds(line(9)) : inMinutes(line(9));
        }
        case DropFormat::ChainTxt: return inSecondsWithFraction(line(16));
        case DropFormat::DorInfo: return inMinutes(line(12));
        case DropFormat::BbsDevDrp: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> referenceRows(const Format& f, const Lines& line) {
    const int at = f.format == DropFormat::ChainTxt ? 10 : f.format == DropFormat::BbsDevDrp ? 7 : 0;
    if (at == 0 || (f.format == DropFormat::BbsDevDrp && !bbsDevVersionKnown(line))) return std::nullopt;
    if (auto n = wholeAbove0(line(at), 255)) return static_cast<int>(*n);
    return std::nullopt;
}

void checkFacts(const Format& f, const Lines& line, const DropFileInfo& info) {
    const bool bbsDev = f.format == DropFormat::BbsDevDrp;
    const bool known = !bbsDev || bbsDevVersionKnown(line);
    const std::string name = f.format == DropFormat::DorInfo ? dorInfoName(line)
                             : bbsDev                        ? (known ? codePageText(line(4)) : "")
                                                             : line(f.fullName);
    const std::string alias = f.alias != 0 ? line(f.alias) : name;
    require(info.format == f.format, "the name gave another format");
    require(info.callerFullName == name, "the caller's name is not the format's line");
    require(info.callerAlias == alias, "the caller's alias is not the format's line");
    require(info.securityLevel == (known ? line(f.level) : ""), "the level is not the format's line");
    if (f.node != 0) require(info.nodeNumber == (known ? line(f.node) : ""), "the node is not the format's line");
    if (f.format == DropFormat::DorInfo) require(info.nodeNumber == "1", "DORINFO1.DEF is not node 1");
    const std::string& level = info.securityLevel;
    require(ranksSysop(info) == (level == "254" || level == "255" || (bbsDev && level == "sysop")),
            "SYSOP rank from another level");
    require(info.screenRows == referenceRows(f, line), "rows the board did not say");
    require(bbsDev || !info.encoding, "a character set from a format that has none");
    if (bbsDev) {
        const auto left = callerTimeLeft(info);
        require(!left || (*left > seconds(0) && *left <= seconds(LongestCall)), "a log-off moment out of bounds");
        require(known || !left, "a log-off moment from an unknown version");
    } else {
        require(callerTimeLeft(info) == referenceTimeLeft(f, line), "the time left is not the format's count");
    }
}

// The alias a node takes from the lines a SYSOP could name: every format's
// name lines and their neighbours.
void checkNodeAliases(const Format& f, const DropFileInfo& info) {
    for (const int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 35, 36, 37}) {
        const NodeAlias taken = nodeAlias(info, std::to_string(n), "F");
        const bool nameLine = std::find(f.nameLines.begin(), f.nameLines.end(), n) != f.nameLines.end();
        const std::string& field = (f.alias != 0 && n == f.alias) ? info.callerAlias : info.callerFullName;
        const std::string expected(withoutBlankEnds(field));
        if (!taken.refusal.empty()) {
            require(taken.alias.empty(), "an alias beside a refusal");
            require(!nameLine || expected.empty() || spellsAnySwitch(expected) || expected.size() > LongestAlias,
                    "a name line refused");
            continue;
        }
        require(nameLine, "an alias from a line that holds no name");
        require(taken.alias == expected, "the alias is not the line without its blank ends");
        require(!taken.alias.empty() && !spellsAnySwitch(taken.alias) && taken.alias.size() <= LongestAlias,
                "an empty alias, a switch or one longer than an alias taken");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = bytesOf(data, size);
    const Lines line{referenceDropLines(bytes)};
    for (const Format& f : Formats) {
        writeFile(f.name, bytes);
        const bool tooLong = anyTooLong(line.lines, 0, f.last);
        try {
            const DropFileInfo info = readDropFile(f.name);
            require(!tooLong, "a line past the longest was read");
            require(line.lines.size() >= f.least, "a short drop file was read whole");
            checkFacts(f, line, info);
            checkNodeAliases(f, info);
        } catch (const ProgramFailure& failure) {
            requireCode(failure, {ErrInputPastEnd, ErrSubscriptOutOfRange});
            require(failure.code() == (tooLong ? ErrSubscriptOutOfRange : ErrInputPastEnd), "the wrong error");
            require(tooLong || line.lines.size() < f.least, "a drop file long enough failed to read");
        }
        std::remove(f.name);
    }
    return 0;
}
