#include "data/drop_file.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "text/code_page.hpp"
#include "run/failure.hpp"
#include "files/file_lookup.hpp"
#include "files/file_names.hpp"
#include "run/node_settings.hpp"
#include "text/storable_text.hpp"
#include "text/switch_words.hpp"
#include "files/text_file.hpp"

namespace tavoril {

namespace {

using std::chrono::seconds;
using Lines = std::vector<std::string>;

constexpr int DropFileNumber = 1;

// Beyond any call a board allows: what is more is as good as this, and the
// clock's sums stay far from their ends.
constexpr long LongestCall = 366L * 24 * 60 * 60;

// More rows than any screen has; what a board says past it is as good.
constexpr long MostRows = 255;

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
}

std::string_view withoutBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// Digits alone, blanks around them allowed; nothing for anything else
// (a sign, a word, an empty line) or for 0. Past `most` it is `most`.
std::optional<long> wholeAbove0(std::string_view line, long most = LongestCall) {
    line = withoutBlanks(line);
    if (line.empty()) return std::nullopt;
    long n = 0;
    for (const char ch : line) {
        if (ch < '0' || ch > '9') return std::nullopt;
        n = std::min(n * 10 + (ch - '0'), most);
    }
    return n > 0 ? std::optional<long>(n) : std::nullopt;
}

std::optional<seconds> secondsIn(std::string_view line) {
    if (auto n = wholeAbove0(line)) return seconds(*n);
    return std::nullopt;
}

// Seconds as some writers print them, with a fraction after a point.
std::optional<seconds> secondsWithFractionIn(std::string_view line) {
    line = withoutBlanks(line);
    const auto point = line.find('.');
    if (point != std::string_view::npos && point + 1 < line.size() &&
        line.find_first_not_of("0123456789", point + 1) == std::string_view::npos)
        line = line.substr(0, point);
    return secondsIn(line);
}

std::optional<seconds> minutesIn(std::string_view line) {
    if (auto n = wholeAbove0(line)) return seconds(std::min(*n * 60, LongestCall));
    return std::nullopt;
}

std::optional<int> rowsIn(std::string_view line) {
    if (auto n = wholeAbove0(line, MostRows)) return static_cast<int>(*n);
    return std::nullopt;
}

// The `count` digits at `at` as a number, `at` moved past them.
std::optional<int> digitsAt(std::string_view text, std::size_t& at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int n = 0;
    for (std::size_t end = at + count; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        n = n * 10 + (text[at] - '0');
    }
    return n;
}

// Whether the character at `at` is one of `what`; `at` moved past it.
bool takes(std::string_view text, std::size_t& at, std::string_view what) {
    if (at >= text.size() || what.find(text[at]) == std::string_view::npos) return false;
    ++at;
    return true;
}

// The offset from UTC at the end of a moment: Z, or +HH:MM / -HH:MM.
std::optional<seconds> utcOffsetAt(std::string_view text, std::size_t at) {
    if (text.substr(at) == "Z" || text.substr(at) == "z") return seconds(0);
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
    const int sign = text[at++] == '-' ? -1 : 1;
    const auto hours = digitsAt(text, at, 2);
    if (!hours || !takes(text, at, ":")) return std::nullopt;
    const auto minutes = digitsAt(text, at, 2);
    if (!minutes || at != text.size() || *hours > 23 || *minutes > 59) return std::nullopt;
    return seconds(sign * (*hours * 3600 + *minutes * 60));
}

// An ISO-8601 moment with its offset from UTC: YYYY-MM-DDTHH:MM:SS, a
// fraction of a second allowed, then Z or an offset. Without an offset it
// is no moment at all: a local time would be a guess.
std::optional<std::chrono::sys_seconds> utcMoment(std::string_view text) {
    using namespace std::chrono;
    text = withoutBlanks(text);
    std::size_t at = 0;
    const auto y = digitsAt(text, at, 4);
    const bool dash1 = takes(text, at, "-");
    const auto mo = digitsAt(text, at, 2);
    const bool dash2 = takes(text, at, "-");
    const auto d = digitsAt(text, at, 2);
    const bool t = takes(text, at, "Tt ");
    const auto h = digitsAt(text, at, 2);
    const bool colon1 = takes(text, at, ":");
    const auto mi = digitsAt(text, at, 2);
    const bool colon2 = takes(text, at, ":");
    const auto s = digitsAt(text, at, 2);
    if (!y || !mo || !d || !h || !mi || !s || !dash1 || !dash2 || !t || !colon1 || !colon2) return std::nullopt;
    if (takes(text, at, ".,")) {
        const std::size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == digits) return std::nullopt;
    }
    const auto offset = utcOffsetAt(text, at);
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    if (!offset || !date.ok() || *h > 23 || *mi > 59 || *s > 60) return std::nullopt;
    return sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s) - *offset;
}

// The character set by its IANA name, in any letter case.
std::optional<WireEncoding> charsetIn(std::string_view line) {
    const std::string name = asciiLower(withoutBlanks(line));
    if (name == "ibm437" || name == "cp437" || name == "437" || name == "cspc8codepage437") return WireEncoding::Cp437;
    if (name == "utf-8" || name == "utf8" || name == "csutf8") return WireEncoding::Utf8;
    return std::nullopt;
}

// Line n, counted from 1; "" past the end of a file that stopped short.
const std::string& lineOf(const Lines& lines, int n) {
    static const std::string none;
    return n >= 1 && static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n - 1)] : none;
}

void readDoorSys(const Lines& lines, std::string_view, DropFileInfo& info) {
    info.nodeNumber = lineOf(lines, 4);
    info.callerFullName = lineOf(lines, 10);
    info.securityLevel = lineOf(lines, 15);
    info.callerAlias = lineOf(lines, 36);
    info.timeLeft = secondsIn(lineOf(lines, 18));
    if (!info.timeLeft) info.timeLeft = minutesIn(lineOf(lines, 19));
}

// WWIV on Linux counts line 9 in seconds, and names itself in line 4.
bool writtenByWwiv(std::string_view software) { return asciiLower(withoutBlanks(software)).rfind("wwiv", 0) == 0; }

// Synchronet hands its socket doors a connection to itself, not the
// caller's (so that they need no telnet of their own), and says its name
// in line 4.
bool writtenBySynchronet(std::string_view software) {
    return asciiLower(withoutBlanks(software)).rfind("synchronet", 0) == 0;
}

void readDoor32Sys(const Lines& lines, std::string_view, DropFileInfo& info) {
    info.commType = lineOf(lines, 1);
    info.commHandle = lineOf(lines, 2);
    info.socketIsBoardsRelay = writtenBySynchronet(lineOf(lines, 4));
    info.callerFullName = lineOf(lines, 6);
    info.callerAlias = lineOf(lines, 7);
    info.securityLevel = lineOf(lines, 8);
    info.timeLeft = writtenByWwiv(lineOf(lines, 4)) ? secondsIn(lineOf(lines, 9)) : minutesIn(lineOf(lines, 9));
    info.nodeNumber = lineOf(lines, 11);
}

void readChainTxt(const Lines& lines, std::string_view, DropFileInfo& info) {
    info.callerAlias = lineOf(lines, 2);
    info.callerFullName = lineOf(lines, 3);
    info.screenRows = rowsIn(lineOf(lines, 10));
    info.securityLevel = lineOf(lines, 11);
    info.timeLeft = secondsWithFractionIn(lineOf(lines, 16));
}

// The first and the last name, one line each; some boards write the
// alias there, and one the first word of the name in both.
std::string firstAndLastName(std::string_view first, std::string_view last) {
    first = withoutBlanks(first);
    last = withoutBlanks(last);
    if (first.empty() || last.empty()) return std::string(first.empty() ? last : first);
    return std::string(first) + ' ' + std::string(last);
}

// DORINFOn.DEF: the n of its name is the node.
std::string nodeOfDorInfo(std::string_view fileName) {
    const char n = fileName.size() == std::string_view("dorinfo1.def").size() ? fileName[7] : '\0';
    return n >= '0' && n <= '9' ? std::string(1, n) : std::string();
}

void readDorInfo(const Lines& lines, std::string_view fileName, DropFileInfo& info) {
    info.nodeNumber = nodeOfDorInfo(fileName);
    info.callerFullName = firstAndLastName(lineOf(lines, 7), lineOf(lines, 8));
    info.callerAlias = info.callerFullName;
    info.securityLevel = lineOf(lines, 11);
    info.timeLeft = minutesIn(lineOf(lines, 12));
}

// Version 1 (1.0, 1.1, ...): another version may have moved any field,
// and none of them is guessed at.
bool knownBbsDevVersion(std::string_view line) {
    line = withoutBlanks(line);
    return line == "1" || (line.rfind("1.", 0) == 0 && line.size() > 2 &&
                           line.find_first_not_of("0123456789", 2) == std::string_view::npos);
}

// Its text is UTF-8: the name is kept as code page 437, as every other
// text of the programs.
void readBbsDevDrp(const Lines& lines, std::string_view, DropFileInfo& info) {
    if (!knownBbsDevVersion(lineOf(lines, 1))) return;
    info.commType = lineOf(lines, 2);
    info.commHandle = lineOf(lines, 3);
    info.callerFullName = codePageText(lineOf(lines, 4));
    info.callerAlias = info.callerFullName;
    info.screenRows = rowsIn(lineOf(lines, 7));
    info.logOffAt = utcMoment(lineOf(lines, 11));
    info.encoding = charsetIn(lineOf(lines, 12));
    info.securityLevel = lineOf(lines, 17);
    info.nodeNumber = lineOf(lines, 18);
}

struct Layout {
    DropFormat format;
    const char* name;          // as reports name the format
    std::size_t leastLines;    // fewer: 62
    std::size_t lastLine;      // the lines after it are not read
    int nameLine, aliasLine;   // where a node may take the alias from
    void (*read)(const Lines& lines, std::string_view fileName, DropFileInfo& info);
};

constexpr std::array<Layout, 5> Layouts = {{
    {DropFormat::DoorSys, "DOOR.SYS", 15, 36, 10, 36, readDoorSys},
    {DropFormat::Door32Sys, "DOOR32.SYS", 11, 11, 6, 7, readDoor32Sys},
    {DropFormat::ChainTxt, "CHAIN.TXT", 16, 16, 3, 2, readChainTxt},
    {DropFormat::DorInfo, "DORINFOn.DEF", 12, 12, 7, 7, readDorInfo},
    {DropFormat::BbsDevDrp, "BBSDEV.DRP", 19, 19, 4, 4, readBbsDevDrp},
}};

const Layout& layoutOf(DropFormat format) {
    return *std::find_if(Layouts.begin(), Layouts.end(), [&](const Layout& l) { return l.format == format; });
}

Lines readLines(const std::string& file, const Layout& layout) {
    TextFile::openInput(DropFileNumber, file, Links::Followed, LineEnds::AsTheFirstLine);
    Lines lines;
    while (lines.size() < layout.leastLines) lines.push_back(TextFile::readLine(DropFileNumber));
    while (lines.size() < layout.lastLine && !TextFile::atEnd(DropFileNumber))
        lines.push_back(TextFile::readLine(DropFileNumber));
    TextFile::close(DropFileNumber);
    return lines;
}

std::string lineNames(const Layout& layout) {
    if (layout.nameLine == layout.aliasLine) return "line " + std::to_string(layout.nameLine);
    return "line " + std::to_string(layout.aliasLine) + " or " + std::to_string(layout.nameLine);
}

// The line the SYSOP named, as a number: digits alone.
std::optional<int> lineNumberIn(std::string_view text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoi(std::string(text));
}

}  // namespace

DropFormat dropFormatOfName(std::string_view fileName) {
    const std::string name = asciiLower(fileName);
    if (name == "door32.sys") return DropFormat::Door32Sys;
    if (name == "chain.txt") return DropFormat::ChainTxt;
    if (name == "bbsdev.drp") return DropFormat::BbsDevDrp;
    if (name == "dorinfo.def" || (name.size() == 12 && name.rfind("dorinfo", 0) == 0 && name.ends_with(".def") &&
                                  name[7] >= '0' && name[7] <= '9'))
        return DropFormat::DorInfo;
    return DropFormat::DoorSys;
}

std::optional<seconds> callerTimeLeft(const DropFileInfo& info, std::chrono::system_clock::time_point now) {
    if (!info.logOffAt) return info.timeLeft;
    // In seconds: a moment far ahead is past what finer units can hold.
    const seconds left = *info.logOffAt - std::chrono::floor<seconds>(now);
    if (left <= seconds(0)) return std::nullopt;
    return std::min(left, seconds(LongestCall));
}

std::string callersDropFilePath(const std::string& configured) { return nodeDropFile().value_or(configured); }

DropFormat dropFormatOfFile(const std::string& path) {
    return dropFormatOfName(baseNameOf(nameBehind(nameInAnyCase(path))));
}

DropFileInfo readDropFile(const std::string& path) {
    const FailureSite site("readDropFile");
    const std::string file = nameInAnyCase(path);
    const std::string fileName = baseNameOf(nameBehind(file));
    const Layout& layout = layoutOf(dropFormatOfName(fileName));
    const Lines lines = readLines(file, layout);
    DropFileInfo info;
    info.format = layout.format;
    layout.read(lines, asciiLower(fileName), info);
    return info;
}

NodeAlias nodeAlias(const DropFileInfo& info, std::string_view line, const std::string& path) {
    const Layout& layout = layoutOf(info.format);
    const std::optional<int> number = lineNumberIn(line);
    if (!number) return {{}, "TAVORIL_ALIAS_LINE \"" + std::string(line) + "\" is no line number; not started"};
    if (*number != layout.nameLine && *number != layout.aliasLine) {
        return {{}, "Line " + std::to_string(*number) + " of a " + layout.name + " holds no caller's name (" +
                        lineNames(layout) + " does); not started"};
    }
    const std::string where = std::to_string(*number) + " of " + path;
    const std::string alias(
        withoutBlankEnds(*number == layout.aliasLine ? info.callerAlias : info.callerFullName));
    if (alias.empty()) return {{}, "Line " + where + " holds no alias; not started"};
    if (spellsAnySwitch(alias)) return {{}, "The alias in line " + where + " is a switch of the door; not started"};
    if (alias.size() > LongestAlias) {
        return {{}, "The alias in line " + where + " is longer than " + std::to_string(LongestAlias) +
                        " characters; not started"};
    }
    return {alias, {}};
}

}  // namespace tavoril
