// The drop files boards write, one table a format, with the boards' own
// quirks: LF alone or CR LF, names in capitals, the first and last name in
// two lines, -1 where a board has nothing to say, names in any letter
// case; and what a node takes for the caller's alias.

#include "data/drop_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "door/sysop_gate.hpp"
#include "failure_code.hpp"
#include "files/text_file.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

using namespace std::chrono_literals;
using std::chrono::seconds;
using test::failureCode;
using test::writeFile;

class DropFileTest : public ::testing::Test {
protected:
    void TearDown() override { TextFile::abandonAll(); }
    test::TempDir dir;
};

const std::filesystem::path fixtures = TAVORIL_DROPFILES_DIR;

// The folder emptied for the next case.
void emptyFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
}

std::string joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    return bytes;
}

std::optional<long> secondsOf(std::optional<seconds> left) {
    return left ? std::optional<long>(left->count()) : std::nullopt;
}

// What a file gives, fact by fact.
struct Facts {
    std::string node = {}, fullName = {}, alias = {}, level = {};
    std::optional<long> secondsLeft = {};
    std::optional<int> rows = {};
    std::optional<WireEncoding> encoding = {};
    std::string commType = {}, commHandle = {};
    bool sysop = false;
    bool relay = false;
};

void expectFacts(const DropFileInfo& info, const Facts& want, const std::string& what) {
    EXPECT_EQ(info.nodeNumber, want.node) << what;
    EXPECT_EQ(info.callerFullName, want.fullName) << what;
    EXPECT_EQ(info.callerAlias, want.alias) << what;
    EXPECT_EQ(info.securityLevel, want.level) << what;
    EXPECT_EQ(secondsOf(callerTimeLeft(info)), want.secondsLeft) << what;
    EXPECT_EQ(info.screenRows, want.rows) << what;
    EXPECT_EQ(info.encoding, want.encoding) << what;
    EXPECT_EQ(info.commType, want.commType) << what;
    EXPECT_EQ(info.commHandle, want.commHandle) << what;
    EXPECT_EQ(ranksSysop(info), want.sysop) << what;
    EXPECT_EQ(info.socketIsBoardsRelay, want.relay) << what;
}

// A board's drop file: its name as the board writes it, its line ends and
// lines, and what it gives.
struct BoardFile {
    const char* board;
    const char* name;
    const char* end;
    std::vector<std::string> lines;
    Facts facts;
};

template <std::size_t N>
void expectBoardFiles(const BoardFile (&cases)[N], DropFormat format) {
    for (const BoardFile& c : cases) {
        emptyFolder();
        writeFile(c.name, joined(c.lines, c.end));
        const DropFileInfo info = readDropFile(c.name);
        EXPECT_EQ(info.format, format) << c.board;
        expectFacts(info, c.facts, c.board);
    }
}

// The six samples of three Linux packages, two of them with LF alone, and
// the files four boards wrote for a call (names and passwords made up):
// Magicka's with CR LF and its login name in line 36, WWIV's with LF,
// Synchronet's with LF, the password in line 14 and a note in line 50,
// ENiGMA's with CR LF and its fixed time.
TEST_F(DropFileTest, DoorSysAsFourPackagesWriteIt) {
    const struct {
        const char* file;
        Facts facts;
    } cases[] = {
        {"enigma-user.sys", {"1", "John Smith", "ROVER", "30", 15360}},
        {"enigma-sysop.sys", {"1", "Ellen Ward", "NIGHTOWL", "100", 15360}},
        {"synchronet-user.sys", {"1", "ROVER", "ROVER", "50", 3600}},
        {"synchronet-sysop.sys", {"1", "NightOwl", "NightOwl", "99", 3600}},
        {"wwiv-user.sys", {"1", "John Smith", "ROVER", "10", 3540}},
        {"wwiv-sysop.sys", {"1", "Ellen Ward", "NIGHTOWL", "255", 3540, {}, {}, "", "", true}},
        {"magicka-0.9.sys", {"2", "Ellen Ward", "Nightowl", "255", 14400, {}, {}, "", "", true}},
        {"wwiv-5.9.sys", {"1", "John Smith", "ROVER", "10", 480}},
        {"synchronet-3.22a.sys", {"2", "Rover", "Rover", "50", 14398}},
        {"enigma-0.5.sys", {"1", "Ellen Ward", "Nightowl", "100", 15360}},
    };
    for (const auto& c : cases) {
        const DropFileInfo info = readDropFile((fixtures / c.file).string());
        EXPECT_EQ(info.format, DropFormat::DoorSys);
        expectFacts(info, c.facts, c.file);
    }
}

std::vector<std::string> doorSysLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line" + std::to_string(i));
    return lines;
}

// Lines 18 (seconds) and 19 (minutes), as boards write them and as they
// should not; line 36 where the file goes that far; a file shorter than
// fifteen lines is none.
TEST_F(DropFileTest, DoorSysTimeLeftAliasAndLength) {
    const struct {
        const char* line18;
        const char* line19;
        std::optional<long> seconds;
    } times[] = {
        {"3600", "60", 3600},   {"70", "60", 70},     {" 480 ", "8", 480},  {"0", "60", 3600},
        {"-5", "2", 120},       {"", "2", 120},       {"soon", "2", 120},   {"12.5", "3", 180},
        {"0", "0", {}},         {"-1", "-1", {}},     {"", "", {}},         {"abc", "x", {}},
        {"+70", "", {}},        {"7 0", "", {}},      {"", "1", 60},        {"", "32699", 32699L * 60},
        {"99999999999999999999", "", 366L * 24 * 3600},
    };
    for (const auto& t : times) {
        std::vector<std::string> lines = doorSysLines(19);
        lines[17] = t.line18;
        lines[18] = t.line19;
        writeFile("DOOR.SYS", joined(lines, "\r\n"));
        EXPECT_EQ(secondsOf(callerTimeLeft(readDropFile("DOOR.SYS"))), t.seconds)
            << '"' << t.line18 << "\" / \"" << t.line19 << '"';
    }
    for (const int count : {15, 16, 35, 36, 52}) {
        writeFile("DOOR.SYS", joined(doorSysLines(count), "\n"));
        const DropFileInfo info = readDropFile("DOOR.SYS");
        EXPECT_EQ(info.callerAlias, count >= 36 ? "line36" : "") << count;
        EXPECT_EQ(info.securityLevel, "line15") << count;
        EXPECT_EQ(secondsOf(callerTimeLeft(info)), std::nullopt) << count;
    }
    // The last line of a file without a line end after it counts too.
    writeFile("DOOR.SYS", joined(doorSysLines(35), "\r\n") + "ROVER");
    EXPECT_EQ(readDropFile("DOOR.SYS").callerAlias, "ROVER");
    writeFile("DOOR.SYS", joined(doorSysLines(14), "\r\n"));
    EXPECT_EQ(failureCode([] { readDropFile("DOOR.SYS"); }), ErrInputPastEnd);
}

// The file's lines end as its first line does, so a CR a caller put into
// his name or town never moves the lines after it (line 14, his own
// password, into line 15); a file of CRs alone ends its lines at CR. A
// NUL is a blank where it stands; Ctrl-Z ends the data for good.
TEST_F(DropFileTest, DoorSysLinesEndAsTheFirstLineDoes) {
    std::vector<std::string> lines = doorSysLines(36);
    lines[9] = "John\rSmith";
    lines[10] = "Spring\rfield\r";
    lines[13] = "255";
    lines[14] = "30";
    lines[35] = "ROVER";
    for (const char* end : {"\n", "\r\n"}) {
        writeFile("DOOR.SYS", joined(lines, end));
        const DropFileInfo info = readDropFile("DOOR.SYS");
        EXPECT_EQ(info.callerFullName, "John\rSmith");
        EXPECT_EQ(info.securityLevel, "30");
        EXPECT_EQ(info.callerAlias, "ROVER");
        EXPECT_FALSE(ranksSysop(info));
    }
    lines[9] = "John\nSmith";  // an LF in a file of CRs is the same
    lines[10] = "Springfield";
    writeFile("DOOR.SYS", joined(lines, "\r"));
    DropFileInfo info = readDropFile("DOOR.SYS");
    EXPECT_EQ(info.callerFullName, "John\nSmith");
    EXPECT_EQ(info.securityLevel, "30");
    EXPECT_EQ(info.callerAlias, "ROVER");

    lines[9] = "John Smith";
    lines[35] = std::string("ROV\0ER", 6);
    writeFile("DOOR.SYS", joined(lines, "\r"));
    EXPECT_EQ(readDropFile("DOOR.SYS").callerAlias, "ROV ER");
    lines[20] = "\x1a";
    writeFile("DOOR.SYS", joined(lines, "\r\n"));
    info = readDropFile("DOOR.SYS");
    EXPECT_EQ(info.callerAlias, "");
    EXPECT_EQ(info.securityLevel, "30");
    lines[9] = "John\x1aSmith";
    writeFile("DOOR.SYS", joined(lines, "\n"));
    EXPECT_EQ(failureCode([] { readDropFile("DOOR.SYS"); }), ErrInputPastEnd);
}

// DOOR32.SYS: comm type, handle, baud, software, record, real name, alias,
// level, minutes left (WWIV on Linux: seconds), emulation, node.
TEST_F(DropFileTest, Door32SysAsBoardsWriteIt) {
    const BoardFile cases[] = {
        {"Synchronet, socket door", "DOOR32.SYS", "\n",
         {"2", "5", "38400", "Synchronet 3.22a", "12", "John Smith", "ROVER", "50", "60", "1", "3"},
         {"3", "John Smith", "ROVER", "50", 3600, {}, {}, "2", "5", false, true}},
        {"Synchronet, standard I/O", "door32.sys", "\n",
         {"0", "-1", "0", "Synchronet 3.22a", "1", "Ellen Ward", "NightOwl", "99", "60", "1", "1"},
         {"1", "Ellen Ward", "NightOwl", "99", 3600, {}, {}, "0", "-1", false, true}},
        {"WWIV 5 on Linux: seconds, type 0 with a socket", "DOOR32.SYS", "\n",
         {"0", "7", "38400", "WWIV 5.9.0.3692", "1", "Ellen Ward", "NIGHTOWL", "255", "480", "1", "2"},
         {"2", "Ellen Ward", "NIGHTOWL", "255", 480, {}, {}, "0", "7", true}},
        {"Magicka, lower case", "door32.sys", "\r\n",
         {"2", "4", "38400", "Magicka BBS 0.9", "3", "John Smith", "ROVER", "10", "25", "1", "1"},
         {"1", "John Smith", "ROVER", "10", 1500, {}, {}, "2", "4"}},
        {"Maximus NG, mixed case", "Door32.Sys", "\r\n",
         {"2", "9", "38400", "Maximus 3.04", "7", "John Smith", "ROVER", "254", "10", "1", "4"},
         {"4", "John Smith", "ROVER", "254", 600, {}, {}, "2", "9", true}},
        {"ENiGMA, its own loopback", "door32.sys", "\r\n",
         {"2", "-1", "38400", "ENiGMA 1/2 0.1", "2", "John Smith", "ROVER", "30", "32699", "1", "2"},
         {"2", "John Smith", "ROVER", "30", 32699L * 60, {}, {}, "2", "-1"}},
        // As four boards wrote it for a call (names made up).
        {"Magicka 0.9, socket door", "door32.sys", "\r\n",
         {"2", "4", "38400", "Magicka 0.9", "2", "Ellen Ward", "Nightowl", "255", "240", "1", "2"},
         {"2", "Ellen Ward", "Nightowl", "255", 14400, {}, {}, "2", "4", true}},
        {"WWIV 5.9, its default exec mode", "door32.sys", "\n",
         {"0", "6", "38400", "WWIV 5.9.0", "4", "John Smith", "ROVER", "10", "480", "1", "1"},
         {"1", "John Smith", "ROVER", "10", 480, {}, {}, "0", "6"}},
        {"Synchronet 3.22a, socket door: its own relay", "DOOR32.SYS", "\n",
         {"2", "15", "38400", "Synchronet BBS for Linux  Version 3.22a", "12", "John Smith", "Rover", "50", "239",
          "1", "1"},
         {"1", "John Smith", "Rover", "50", 239 * 60, {}, {}, "2", "15", false, true}},
        {"ENiGMA 0.5, the board's name and a fixed time", "door32.sys", "\r\n",
         {"2", "-1", "115200", "New ENiGMA\xab BBS", "4", "John Smith", "Rover", "30", "546", "1", "1"},
         {"1", "John Smith", "Rover", "30", 546 * 60, {}, {}, "2", "-1"}},
        {"hostile values", "DOOR32.SYS", "\r\n",
         {"2", "-1", "x", "", "", "", "", " 255", "-60", "9", "-1"},
         {"-1", "", "", " 255", {}, {}, {}, "2", "-1"}},
    };
    expectBoardFiles(cases, DropFormat::Door32Sys);
}

// CHAIN.TXT: user number, alias, real name, ..., columns (9), rows (10),
// level (11), ..., seconds left (16); writers differ after that.
TEST_F(DropFileTest, ChainTxtAsBoardsWriteIt) {
    const std::vector<std::string> wwiv = {"1",   "ROVER", "John Smith", "", "33", "M", "0", "12/01/26",
                                           "80",  "25",    "10",         "0", "0", "1", "1", "2880",
                                           "X:\\", "X:\\", "SYSOP.LOG", "38400", "1", "Tavoril", "", "0",
                                           "0", "0", "0", "0", "1", "0", "0"};
    std::vector<std::string> synchronet = wwiv;  // lines 1 to 6 in capitals
    synchronet[2] = "JOHN SMITH";
    synchronet[9] = "24";
    synchronet[15] = "3600.50";  // a fraction, as some print seconds
    std::vector<std::string> sysop = wwiv;
    sysop[1] = "NIGHTOWL";
    sysop[2] = "Ellen Ward";
    sysop[9] = "0";
    sysop[10] = "255";
    sysop[15] = "-1";
    // As WWIV 5.9 wrote it for a call (names made up): 37 lines, the time
    // in line 16 printed with blanks before it and two decimals, and a CR
    // left in line 20 of a file of LFs.
    const std::vector<std::string> wwiv59 = {
        "4", "ROVER", "John Smith", "", "55", "M", "    100.00", "01/04/27", "80", "25", "10", "0", "0", "1", "1",
        "     599.00", "/opt/wwiv/gfiles", "/opt/wwiv/data", "inst-001.log", "38400\r", "1", "My WWIV BBS",
        "The New Sysop", "33394", "1", "0", "0", "0", "0", "8N1", "38400", "0", "N", "N", "N", "0", "0"};
    const BoardFile cases[] = {
        {"WWIV 5, 31 lines", "CHAIN.TXT", "\n", wwiv, {"", "John Smith", "ROVER", "10", 2880, 25}},
        {"WWIV 5.9, lower case", "chain.txt", "\n", wwiv59, {"", "John Smith", "ROVER", "10", 599, 25}},
        {"Synchronet, upper-cased, 24 rows", "CHAIN.TXT", "\n", synchronet,
         {"", "JOHN SMITH", "ROVER", "10", 3600, 24}},
        {"Maximus NG, mixed case, the first 16 lines", "Chain.Txt", "\r\n",
         {wwiv.begin(), wwiv.begin() + 16}, {"", "John Smith", "ROVER", "10", 2880, 25}},
        {"the SYSOP: no rows, no time", "chain.txt", "\r\n", sysop,
         {"", "Ellen Ward", "NIGHTOWL", "255", {}, {}, {}, "", "", true}},
    };
    expectBoardFiles(cases, DropFormat::ChainTxt);
}

// DORINFOn.DEF: BBS, SYSOP first and last name, port, baud, 0, the
// caller's first (7) and last (8) name, location, graphics, level (11),
// minutes left (12), -1. n is the node.
TEST_F(DropFileTest, DorInfoAsBoardsWriteIt) {
    const std::vector<std::string> magicka = {"Tavoril BBS", "Ellen",      "Ward", "COM1", "38400 BAUD,N,8,1",
                                              "0",           "John",       "Smith", "Springfield", "1",
                                              "10",          "25",         "-1"};
    // Twelve lines in capitals, the alias in line 7 alone.
    const std::vector<std::string> synchronet = {"TAVORIL BBS", "ELLEN", "WARD", "COM0", "38400 BAUD,N,8,1", "0",
                                                 "ROVER", "", "SPRINGFIELD", "1", "255", "25"};
    std::vector<std::string> enigma = magicka;  // the first word of the name in both
    enigma[7] = "John";
    // As two boards wrote it for a call (names made up): Magicka's the
    // SYSOP's, WWIV's twelve lines with the alias in line 7 alone.
    const std::vector<std::string> magicka09 = {"Tavoril BBS", "sysop", "", "COM1", "38400 BAUD,N,8,1", "0", "Ellen",
                                                "Ward", "Springfield", "1", "255", "240", "-1"};
    const std::vector<std::string> wwiv59 = {"My WWIV BBS", "The New Sysop", "", "COM1", "38400 BAUD,N,8,1", "0",
                                             "ROVER", "", "Springfield, IL", "1", "10", "8"};
    const BoardFile cases[] = {
        {"Magicka, 13 lines", "dorinfo1.def", "\r\n", magicka, {"1", "John Smith", "John Smith", "10", 1500}},
        {"Synchronet, 12 lines, the alias alone", "DORINFO3.DEF", "\n", synchronet,
         {"3", "ROVER", "ROVER", "255", 1500, {}, {}, "", "", true}},
        {"Maximus NG, mixed case", "Dorinfo1.Def", "\r\n", magicka, {"1", "John Smith", "John Smith", "10", 1500}},
        {"ENiGMA, one word twice", "DORINFO2.DEF", "\r\n", enigma, {"2", "John John", "John John", "10", 1500}},
        {"no node in the name", "DORINFO.DEF", "\r\n", magicka, {"", "John Smith", "John Smith", "10", 1500}},
        {"Magicka 0.9, the SYSOP", "dorinfo1.def", "\r\n", magicka09,
         {"1", "Ellen Ward", "Ellen Ward", "255", 14400, {}, {}, "", "", true}},
        {"WWIV 5.9, CR LF beside its other files' LF", "dorinfo1.def", "\r\n", wwiv59,
         {"1", "ROVER", "ROVER", "10", 480}},
    };
    expectBoardFiles(cases, DropFormat::DorInfo);
}

// BBSDEV.DRP: version, comm type and parameters, user name, id, columns,
// rows, ANSI, RIP, CTerm, log-off moment (UTC), charset, language,
// software, board, SYSOP, access level, node, display flag. UTF-8.
TEST_F(DropFileTest, BbsDevDrpAsBoardsWriteIt) {
    const auto now = std::chrono::sys_days(std::chrono::year(2027) / 1 / 4) + 12h;
    const std::vector<std::string> enigma = {
        "1.0", "socket", "5", "Zo\xC3\xAB", "7a1b", "132", "50", "Y", "N", "", "2027-01-04T12:45:00Z",
        "UTF-8", "en-US", "ENiGMA 1/2", "Tavoril BBS", "Ellen Ward", "30", "2", "N"};
    auto with = [&](std::initializer_list<std::pair<int, std::string>> changes) {
        std::vector<std::string> lines = enigma;
        for (const auto& [number, value] : changes) lines[static_cast<std::size_t>(number - 1)] = value;
        return lines;
    };
    const struct {
        const char* what;
        std::vector<std::string> lines;
        Facts facts;
    } cases[] = {
        {"a UTF-8 caller", enigma,
         {"2", "Zo\x89", "Zo\x89", "30", 2700, 50, WireEncoding::Utf8, "socket", "5"}},
        {"a code page 437 caller at 24 rows, the SYSOP by its word",
         with({{7, "24"}, {12, "IBM437"}, {17, "sysop"}, {11, "2027-01-04T13:00:00+01:00"}}),
         {"2", "Zo\x89", "Zo\x89", "sysop", {}, 24, WireEncoding::Cp437, "socket", "5", true}},
        {"a fraction of a second, another offset, a charset in small letters",
         with({{11, "2027-01-04t12:10:30.250-00:30"}, {12, "utf-8"}, {17, "cosysop"}}),
         {"2", "Zo\x89", "Zo\x89", "cosysop", 2430, 50, WireEncoding::Utf8, "socket", "5"}},
        {"what cannot be used: a local time, no rows, an unknown charset",
         with({{11, "2027-01-04T12:45:00"}, {7, "0"}, {12, "KOI8-R"}, {2, "stdio"}, {3, ""}}),
         {"2", "Zo\x89", "Zo\x89", "30", {}, {}, {}, "stdio", ""}},
        {"a time in the past", with({{11, "2027-01-04T11:59:59Z"}}),
         {"2", "Zo\x89", "Zo\x89", "30", {}, 50, WireEncoding::Utf8, "socket", "5"}},
        {"not a day", with({{11, "2027-02-30T12:45:00Z"}}),
         {"2", "Zo\x89", "Zo\x89", "30", {}, 50, WireEncoding::Utf8, "socket", "5"}},
        {"another version: no field is guessed at", with({{1, "2.0"}, {17, "255"}}), {}},
    };
    for (const auto& c : cases) {
        writeFile("BBSDEV.DRP", joined(c.lines, "\r\n"));
        DropFileInfo info = readDropFile("BBSDEV.DRP");
        EXPECT_EQ(info.format, DropFormat::BbsDevDrp) << c.what;
        const std::optional<long> left = secondsOf(callerTimeLeft(info, now));
        EXPECT_EQ(left, c.facts.secondsLeft) << c.what;
        info.logOffAt.reset();  // the rest checked without the clock
        Facts facts = c.facts;
        facts.secondsLeft.reset();
        expectFacts(info, facts, c.what);
    }
    // Past 366 days it is as good as 366 days.
    writeFile("BBSDEV.DRP", joined(with({{11, "9999-12-31T23:59:59Z"}}), "\r\n"));
    EXPECT_EQ(secondsOf(callerTimeLeft(readDropFile("BBSDEV.DRP"), now)), 366L * 24 * 3600);
}

// Each format's least length, and a drop file that goes no further.
TEST_F(DropFileTest, EachFormatNeedsItsLeastLength) {
    const struct {
        const char* name;
        int least;
    } formats[] = {{"DOOR.SYS", 15}, {"DOOR32.SYS", 11}, {"CHAIN.TXT", 16}, {"DORINFO1.DEF", 12}, {"BBSDEV.DRP", 19}};
    for (const auto& f : formats) {
        writeFile(f.name, joined(doorSysLines(f.least - 1), "\r\n"));
        EXPECT_EQ(failureCode([&] { readDropFile(f.name); }), ErrInputPastEnd) << f.name;
        writeFile(f.name, joined(doorSysLines(f.least - 1), "\r\n") + "last");
        EXPECT_EQ(failureCode([&] { readDropFile(f.name); }), 0) << f.name;
    }
    // A line past the longest any reader takes, where it is read.
    std::vector<std::string> lines = doorSysLines(11);
    lines[6] = std::string(4097, 'x');
    writeFile("DOOR32.SYS", joined(lines, "\r\n"));
    EXPECT_EQ(failureCode([] { readDropFile("DOOR32.SYS"); }), ErrSubscriptOutOfRange);
    lines[6] = std::string(4096, 'x');
    writeFile("DOOR32.SYS", joined(lines, "\r\n"));
    EXPECT_EQ(readDropFile("DOOR32.SYS").callerAlias.size(), 4096u);
}

TEST_F(DropFileTest, TheNameSaysTheFormatInAnyCase) {
    const struct {
        const char* name;
        DropFormat format;
    } names[] = {
        {"DOOR.SYS", DropFormat::DoorSys},    {"door.sys", DropFormat::DoorSys},     {"NODE1.SYS", DropFormat::DoorSys},
        {"DOOR32.SYS", DropFormat::Door32Sys}, {"Door32.Sys", DropFormat::Door32Sys}, {"chain.txt", DropFormat::ChainTxt},
        {"DORINFO.DEF", DropFormat::DorInfo}, {"dorinfo9.def", DropFormat::DorInfo},  {"DORINFO10.DEF", DropFormat::DoorSys},
        {"DORINFOX.DEF", DropFormat::DoorSys}, {"BbsDev.Drp", DropFormat::BbsDevDrp}, {"DOOR32.SYS.OLD", DropFormat::DoorSys},
    };
    for (const auto& n : names) EXPECT_EQ(dropFormatOfName(n.name), n.format) << n.name;
}

// The configured name, else the one that differs only in letter case;
// several of those are none of them.
TEST_F(DropFileTest, FoundInAnyLetterCase) {
    writeFile("door.sys", joined(doorSysLines(15), "\n"));
    EXPECT_EQ(readDropFile("DOOR.SYS").callerFullName, "line10");
    std::filesystem::create_directory("node1");
    writeFile("node1/Door32.Sys", joined(doorSysLines(11), "\r\n"));
    EXPECT_EQ(readDropFile("node1/DOOR32.SYS").callerAlias, "line7");
    // The exact name wins over its twins.
    writeFile("DOOR.SYS", joined(doorSysLines(15), "\n") + "exact\n");
    writeFile("Door.Sys", joined(doorSysLines(15), "\n"));
    EXPECT_EQ(readDropFile("DOOR.SYS").callerAlias, "");
    std::filesystem::remove("DOOR.SYS");
    try {
        readDropFile("DOOR.SYS");
        ADD_FAILURE() << "several twins were read";
    } catch (const ProgramFailure& failure) {
        EXPECT_EQ(failure.code(), ErrFileNotFound);
        EXPECT_EQ(failureReport(failure), "Error 53 at pgm-ctr: readDropFile: \"Door.Sys\" and \"door.sys\" in \".\" "
                                          "all differ from \"DOOR.SYS\" only in letter case");
    }
    EXPECT_EQ(failureCode([] { readDropFile("CHAIN.TXT"); }), ErrFileNotFound);
    EXPECT_EQ(failureCode([] { readDropFile("node9/DOOR.SYS"); }), ErrPathNotFound);
    std::filesystem::create_directory("chain.txt");
    EXPECT_EQ(failureCode([] { readDropFile("CHAIN.TXT"); }), ErrPathFileAccess);
}

// /dev/fd/N is the file it was opened on, and that file's name says the
// format.
TEST_F(DropFileTest, ADescriptorIsReadInItsFilesFormat) {
    writeFile("door32.sys", joined({"2", "-1", "0", "x", "1", "John Smith", "ROVER", "30", "5", "1", "4"}, "\n"));
    const int fd = ::open("door32.sys", O_RDONLY);
    EXPECT_GE(fd, 0);
    const DropFileInfo info = readDropFile("/dev/fd/" + std::to_string(fd));
    ::close(fd);
    EXPECT_EQ(info.format, DropFormat::Door32Sys);
    EXPECT_EQ(info.callerAlias, "ROVER");
    EXPECT_EQ(info.nodeNumber, "4");
}

DropFileInfo infoOf(DropFormat format, const std::string& fullName, const std::string& alias) {
    DropFileInfo info;
    info.format = format;
    info.callerFullName = fullName;
    info.callerAlias = alias;
    return info;
}

// The line the SYSOP named, in the format's own numbers; what shows as a
// blank at its ends is no part of the alias, and a line of nothing else
// holds none.
TEST(NodeAlias, IsTheNamedLineWithoutBlankEnds) {
    const struct {
        DropFormat format;
        std::string fullName, alias;
        std::string line;
        std::string taken;    // "" when refused
        std::string refusal;  // the start of it
    } cases[] = {
        {DropFormat::DoorSys, "John Smith", "ROVER", "36", "ROVER", ""},
        {DropFormat::DoorSys, "John Smith", "ROVER", "10", "John Smith", ""},
        {DropFormat::DoorSys, "John Smith", " \tROVER\t\v\f \xFF", "36", "ROVER", ""},
        {DropFormat::DoorSys, "John Smith", "RO\tVER", "36", "RO\tVER", ""},
        {DropFormat::DoorSys, "John Smith", " \t \t", "36", "", "Line 36 of D holds no alias"},
        {DropFormat::DoorSys, "John Smith", "", "36", "", "Line 36 of D holds no alias"},
        {DropFormat::DoorSys, "John Smith", "ROVER", "14", "",
         "Line 14 of a DOOR.SYS holds no caller's name (line 36 or 10 does)"},
        {DropFormat::DoorSys, "John Smith", "ROVER", " 36", "", "TAVORIL_ALIAS_LINE \" 36\" is no line number"},
        {DropFormat::DoorSys, "John Smith", "ROVER", "", "", "TAVORIL_ALIAS_LINE \"\" is no line number"},
        {DropFormat::DoorSys, "/CONFIG", " /iMpOrT ", "36", "", "The alias in line 36 of D is a switch of the door"},
        {DropFormat::DoorSys, "/0.4 UPGRADE", "", "10", "", "The alias in line 10 of D is a switch of the door"},
        {DropFormat::DoorSys, "/config", "", "10", "/config", ""},
        {DropFormat::Door32Sys, "John Smith", "ROVER", "7", "ROVER", ""},
        {DropFormat::Door32Sys, "John Smith", "ROVER", "6", "John Smith", ""},
        {DropFormat::Door32Sys, "John Smith", "ROVER", "36", "",
         "Line 36 of a DOOR32.SYS holds no caller's name (line 7 or 6 does)"},
        {DropFormat::ChainTxt, "John Smith", "ROVER", "2", "ROVER", ""},
        {DropFormat::ChainTxt, "John Smith", "ROVER", "3", "John Smith", ""},
        {DropFormat::DorInfo, "John Smith", "John Smith", "7", "John Smith", ""},
        {DropFormat::DorInfo, "John Smith", "John Smith", "8", "",
         "Line 8 of a DORINFOn.DEF holds no caller's name (line 7 does)"},
        {DropFormat::BbsDevDrp, "Zo\x89\xFF", "Zo\x89\xFF", "4", "Zo\x89", ""},
        // As long as an alias may be, and one letter more.
        {DropFormat::DoorSys, "", std::string(40, 'A'), "36", std::string(40, 'A'), ""},
        {DropFormat::DoorSys, "", std::string(41, 'A'), "36", "", "The alias in line 36 of D is longer than 40 characters"},
    };
    for (const auto& c : cases) {
        const NodeAlias got = nodeAlias(infoOf(c.format, c.fullName, c.alias), c.line, "D");
        EXPECT_EQ(got.alias, c.taken) << c.alias << " / " << c.line;
        if (c.refusal.empty()) {
            EXPECT_EQ(got.refusal, "") << c.alias << " / " << c.line;
        } else {
            EXPECT_EQ(got.refusal.rfind(c.refusal, 0), 0u) << got.refusal;
            EXPECT_TRUE(got.refusal.ends_with("; not started")) << got.refusal;
        }
    }
}

}  // namespace
}  // namespace tavoril
