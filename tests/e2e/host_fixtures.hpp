#pragma once
// Data folders as a SYSOP sets them up for the end-to-end runs: the drop
// files as real hosts write them, a configuration pointing at one, and
// profiles in the database's own form.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "temp_dir.hpp"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tavoril::test {

inline std::filesystem::path dropFixture(const std::string& name) {
    return std::filesystem::path(TAVORIL_DROPFILES_DIR) / name;
}

// The drop file of a fixture with lines replaced (by number), in the
// fixture's own line ends.
inline std::string dropFileWith(const std::string& fixtureName, const std::map<int, std::string>& lines) {
    const std::string bytes = readFile(dropFixture(fixtureName));
    const std::string end = bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string out;
    std::size_t start = 0;
    for (int n = 1; start < bytes.size(); ++n) {
        const std::size_t stop = bytes.find(end, start);
        const auto replaced = lines.find(n);
        out += (replaced != lines.end() ? replaced->second : bytes.substr(start, stop - start)) + end;
        start = stop + end.size();
    }
    return out;
}

inline std::string dropFileWith(const std::string& fixtureName, int lineNumber, const std::string& value) {
    return dropFileWith(fixtureName, {{lineNumber, value}});
}

// DOOR32.SYS as a board that hands over the caller's socket writes it:
// comm type 2 (telnet), the socket's descriptor, and the caller's facts.
inline std::string door32For(const std::string& handle, const std::string& commType = "2",
                             const std::string& software = "Test BBS 1.0") {
    return crlfLines({commType, handle, "38400", software, "1", "John Smith", "ROVER", "30", "60", "1", "1"});
}

// The nine lines of TAVORIL.CFG as the installer writes them, with the
// drop-file path, line 8 and the password given.
inline std::string configFor(const std::string& dropFilePath, const std::string& usersAllowedToDelete = "NO",
                             const std::string& sysopPassword = "QZMB") {
    return crlfLines({dropFilePath, "< UNDISCLOSED >", "< UNDISCLOSED >", "High School Graduate", " ",
                      "SYSOP", sysopPassword, usersAllowedToDelete, ""});
}

// The eighteen lines of one profile.
struct Profile {
    std::string alias;
    std::string realName = "< CONFIDENTIAL >";
    std::string birthday = "< UNDISCLOSED >";
    std::string gender = "< UNDISCLOSED >";
    std::string education = "High School Graduate";
    std::string email = "< NONE >";
    std::string webAddress = "< NONE >";
    std::string occupation = " ";
    std::vector<std::string> description = std::vector<std::string>(10, " ");

    std::string lines() const {
        std::string out = crlfLines(
            {alias, realName, birthday, gender, education, email, webAddress, occupation});
        for (const std::string& line : description) out += line + "\r\n";
        return out;
    }
};

inline std::string database(const std::vector<Profile>& profiles) {
    std::string out = countLine(profiles.size());
    for (const Profile& profile : profiles) out += profile.lines();
    return out;
}

// TAVUSERS.IDS for these profiles, as the guide describes it: the heading,
// then for each profile in order the identity 1, 2, ... and the XXH64
// digest of its 18 lines, 16 hexadecimal digits each, and nine moments
// not known.
inline std::string identities(const std::vector<Profile>& profiles) {
    std::string out = "TAVORIL IDENTITIES 1\r\n";
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const std::string lines = profiles[i].lines();
        const std::uint64_t hash = XXH64(lines.data(), lines.size(), 0);
        char line[64];
        const std::uint64_t id = i + 1;
        std::snprintf(line, sizeof line, "%016llx %016llx", static_cast<unsigned long long>(id),
                      static_cast<unsigned long long>(hash));
        out += line;
        for (int moment = 0; moment < 9; ++moment) out += " 0";
        out += "\r\n";
    }
    return out;
}

// Every file in a folder with its bytes, to show a run changed nothing.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : folderNames(folder)) files[name] = readFile(folder / name);
    return files;
}

// One line of the SYSOP's TAVORIL.LOG, taken apart.
struct LoggedLine {
    std::string program, node, pid, caller, event;
    bool operator==(const LoggedLine&) const = default;
};

inline void PrintTo(const LoggedLine& line, std::ostream* out) {
    *out << line.program << " node " << line.node << " pid " << line.pid << " caller " << line.caller << ": "
         << line.event;
}

// The lines of the folder's TAVORIL.LOG, the file then removed; a line
// not in the log's form fails the test.
inline std::vector<LoggedLine> takeLoggedLines(const std::filesystem::path& folder) {
    static const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (\S+) node (\S+) pid (\d+) caller (.*?): (.*))");
    std::vector<LoggedLine> lines;
    const std::string bytes = takeEventLog(folder);
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        const std::string text = bytes.substr(at, end - at);
        std::smatch parts;
        if (std::regex_match(text, parts, form)) {
            lines.push_back({parts[1], parts[2], parts[3], parts[4], parts[5]});
        } else {
            ADD_FAILURE() << "not a line of the log: " << text;
        }
        at = end + 1;
    }
    return lines;
}

}  // namespace tavoril::test
