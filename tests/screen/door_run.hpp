#pragma once
// The door's screens on an in-memory table, and the three files a visit
// starts from, written as the BBS and the SYSOP leave them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/profile_table.hpp"
#include "data/profile_fields.hpp"
#include "door/session_state.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {

inline const std::string TitleRule(77, '-');
inline const std::string CardRule(76, '-');
inline const std::string HeaderRule(34, '-');

// A profile told apart from the others by its alias in every field.
inline ProfileRecord sampleProfile(const std::string& alias,
                                   const std::string& realName = std::string(Confidential)) {
    ProfileRecord p;
    p.alias = alias;
    p.realName = realName;
    p.birthday = "June 1, 1980";
    p.gender = "Female";
    p.education = "Some College";
    p.email = alias + "@example.org";
    p.webAddress = std::string(NoneGiven);
    p.occupation = "Pilot";
    for (int i = 0; i < DescriptionLines; ++i)
        p.description[i] = "About " + alias + ", line " + std::to_string(i + 1);
    return p;
}

inline std::vector<ProfileRecord> sampleProfiles(const std::vector<std::string>& aliases) {
    std::vector<ProfileRecord> profiles;
    for (const auto& alias : aliases) profiles.push_back(sampleProfile(alias));
    return profiles;
}

// ALIAS1 .. ALIASn
inline std::vector<std::string> numberedAliases(int n, const std::string& stem = "ALIAS") {
    std::vector<std::string> aliases;
    for (int i = 1; i <= n; ++i) aliases.push_back(stem + std::to_string(i));
    return aliases;
}

inline std::vector<std::string> aliasesOf(const ProfileTable& table) {
    std::vector<std::string> aliases;
    for (int i = 1; i <= table.count(); ++i) aliases.push_back(table[i].alias);
    return aliases;
}

// TAVUSERS.DAT: the count line, then 18 lines a profile.
inline std::string databaseBytes(const std::vector<ProfileRecord>& profiles) {
    std::string bytes = " " + std::to_string(profiles.size()) + " \r\n";
    for (const ProfileRecord& p : profiles)
        for (const std::string* value : profileLines(p)) bytes += *value + "\r\n";
    return bytes;
}

struct ConfigValues {
    std::string dropFilePath = "DOOR.SYS";
    std::string sysopPassword = "QZMB";
    std::string usersAllowedToDelete = "NO";
};

inline std::string configBytes(const ConfigValues& values = {}) {
    return crlfLines({values.dropFilePath, "< UNDISCLOSED >", "< UNDISCLOSED >",
                      "High School Graduate", " ", "SYSOP", values.sysopPassword,
                      values.usersAllowedToDelete, ""});
}

// Lines 10 and 15 are the ones that count; hosts write many more than 15.
inline std::string dropFileBytes(const std::string& securityLevel = "30") {
    return crlfLines({"COM1:", "57600", "8", "1", "57600", "Y", "Y", "Y", "Y", "John Smith",
                      "Springfield, IL", "555-0100", "555-0100", "NOPE", securityLevel, "12",
                      "12/01/26", "3600"});
}

// A run of the door over a table held in memory: the screens alone, with
// no start-up and no data files; what the SYSOP's log gets lands in a
// folder of its own.
struct ViewerRun {
    ViewerRun(const std::vector<std::string>& aliases, int ownIndex) {
        for (const ProfileRecord& p : sampleProfiles(aliases)) run.table.append(p);
        run.state.currentUserIndex = ownIndex;
        run.state.viewedIndex = ownIndex;
        run.state.currentYear = 2026;
        run.config.usersAllowedToDelete = "NO";
        run.dropFile.callerFullName = "John Smith";
    }

    // Types the keys as one chunk and runs the screen; true when it
    // returned by itself, false when it waited for more than was typed.
    template <class Screen>
    bool play(Screen screenFunction, std::string keys = "") {
        if (!keys.empty()) screen.type(std::move(keys));
        return screen.run([&] { screenFunction(run); });
    }

    // How many times the screen with this subtitle was drawn.
    int timesDrawn(const std::string& subtitle) const { return screen.timesDrawn(subtitle); }

    std::vector<std::string> rows(int first, int count) const {
        std::vector<std::string> all = screen.rows();
        return {all.begin() + first, all.begin() + first + count};
    }

    TempDir folder;
    ScreenRun screen;
    DoorRun run{screen.con};
};

}  // namespace tavoril::test
