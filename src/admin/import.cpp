#include "admin/import.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "admin/maintenance_screens.hpp"
#include "admin/newuser_analysis.hpp"
#include "terminal/coloured_text.hpp"
#include "run/failure.hpp"
#include "run/failure_log.hpp"
#include "files/text_file.hpp"
#include "data/database_save.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_table.hpp"
#include "editors/save_marks.hpp"

namespace tavoril {

namespace {

constexpr const char* NewUserFileName = "NEWUSER.DAT";
// The number by which TextFile knows the open file; opening, reading and closing must use the same
// one.
constexpr int NewUserFile = 2;

// The import's lines, in the colour the marks after them take too.
void say(Console& con, std::string_view text) { printColoured(con, {{color::Green, text}}); }

// The import marks every line and profile it reads: they go out with the
// screen the import ends on.
void mark(Console& con) { con.progressMark(Console::MarkSent::WithScreen); }

std::vector<std::string> readNewUserFile(Console& con) {
    const FailureSite site("readNewUsers");
    TextFile::openInput(NewUserFile, NewUserFileName);
    con.newLine();
    say(con, "Reading new user file . . . ");
    std::vector<std::string> lines;
    while (!TextFile::atEnd(NewUserFile)) {
        if (lines.size() == MaxImportLines) fail(ErrSubscriptOutOfRange, "readNewUsers");
        lines.push_back(TextFile::readLine(NewUserFile));
        mark(con);
    }
    TextFile::close(NewUserFile);
    con.newLine();
    return lines;
}

std::vector<ImportEntry> analyse(Console& con, const std::vector<std::string>& lines) {
    con.newLine();
    say(con, "Analyzing file . . . ");
    std::vector<ImportEntry> entries = analyseNewUsers(lines, [&con] { mark(con); });
    con.newLine();
    return entries;
}

void loadProfiles(Console& con, ProfileTable& table) {
    say(con, "Reading database . . . ");
    loadDatabase(table, "", AliasMatch::Last, [&con] { mark(con); });
    con.newLine();
    con.newLine();
}

// A limit of 0 keeps the whole text.
std::string firstCharacters(const std::string& text, std::size_t limit) {
    return limit == 0 ? text : text.substr(0, limit);
}

// Only what the entry names replaces the stored text; the alias stays.
void updateProfile(ProfileRecord& profile, const ImportEntry& entry) {
    for (const ProfileField& field : ProfileFields) {
        if (field.member == &ProfileRecord::alias) continue;
        // The text is taken at its full length here, while storeNewProfile cuts the same field for
        // a new profile.
        if (!(entry.*field.member).empty()) profile.*field.member = entry.*field.member;
    }
}

void updateDescription(ProfileRecord& profile, const ImportEntry& entry) {
    // Description lines are replaced one by one: an entry that gives only DESC3 changes the third
    // line and keeps the other nine.
    for (std::size_t i = 0; i < profile.description.size(); ++i) {
        if (!entry.description[i].empty()) {
            profile.description[i] = firstCharacters(entry.description[i], MaxDescriptionLength);
        }
    }
}

void applyUpdate(Console& con, ProfileRecord& profile, std::vector<ImportEntry>& live,
                 std::size_t matched) {
    con.newLine();
    con.newLine();
    say(con, "Update located . . . updating user profile . . . ");
    updateProfile(profile, live[matched]);
    say(con, " .");
    updateDescription(profile, live[matched]);
    for (std::size_t later = matched + 1; later < live.size(); ++later) {
        live[later - 1] = std::move(live[later]);
        say(con, " .");
    }
    live.pop_back();
    con.newLine();
    con.newLine();
    say(con, "Checking for duplicate users . . . ");
}

// Updates the first profile with each live entry's alias and drops that
// entry. Returns false when no entry is left to insert.
bool mergeDuplicates(Console& con, ProfileTable& table, std::vector<ImportEntry>& live) {
    say(con, "Checking for duplicate users . . . ");
    bool rescan = true;
    while (rescan) {
        rescan = false;
        for (std::size_t e = 0; e < live.size() && !rescan; ++e) {
            for (int p = 1; p <= table.count(); ++p) {
                if (table[p].alias == live[e].alias) {
                    applyUpdate(con, table[p], live, e);
                    mark(con);
                    if (live.empty()) {
                        say(con, "No new users found.");
                        con.newLine();
                        return false;
                    }
                    rescan = true;
                    break;
                }
                mark(con);
            }
        }
    }
    return true;
}

// An empty field takes a new record's value; a gender is then made one of
// the two words where its first letter says which, else the default.
void fillDefaults(ImportEntry& entry, const DoorConfig& config) {
    for (const ProfileField& field : ProfileFields) {
        if ((entry.*field.member).empty()) entry.*field.member = newValueOf(field, config);
    }
    auto startsWithOneOf = [](const std::string& text, std::string_view letters) {
        return !text.empty() && letters.find(text[0]) != std::string_view::npos;
    };
    // This comes after the empty fields are filled and before the wording is fixed, so a
    // configured default passes through the same rules: x with the default male becomes Male,
    // while a default starting with another letter stays as it is.
    if (!startsWithOneOf(entry.gender, "mMfF")) entry.gender = config.defaultGender;
    if (startsWithOneOf(entry.gender, "mM")) {
        entry.gender = "Male";
    } else if (startsWithOneOf(entry.gender, "fF")) {
        entry.gender = "Female";
    }
}

void storeNewProfile(ProfileRecord& profile, const ImportEntry& entry) {
    for (const ProfileField& field : ProfileFields) {
        // Defaults have been filled in by now, so they are cut like typed values.
        profile.*field.member = firstCharacters(entry.*field.member, field.importLength);
    }
    for (std::size_t i = 0; i < profile.description.size(); ++i) {
        profile.description[i] = firstCharacters(entry.description[i], MaxDescriptionLength);
    }
}

// Appends the live entries; a profile past the table's room ends the run
// here, before anything is written.
void insertNewProfiles(Console& con, ProfileTable& table, std::vector<ImportEntry>& live,
                       const DoorConfig& config) {
    const FailureSite site("insertNewUsers");
    con.newLine();
    con.newLine();
    say(con, "Inserting new users into database . . . ");
    if (live.empty()) {
        con.newLine();
        con.newLine();
        say(con, "No new users detected.");
        con.newLine();
        return;
    }
    for (ImportEntry& entry : live) {
        mark(con);
        fillDefaults(entry, config);
        // A new caller's record first: should a caller of that alias have
        // come in meanwhile, the save merges the two over it.
        storeNewProfile(table[table.appendNewCaller(entry.alias, config)], entry);
    }
    con.newLine();
}

}  // namespace

void runImport(Console& con, const DoorConfig& config) {
    const std::vector<std::string> lines = readNewUserFile(con);
    std::vector<ImportEntry> live = analyse(con, lines);
    const std::size_t entries = live.size();
    ProfileTable table;
    loadProfiles(con, table);
    const int stored = table.count();
    if (mergeDuplicates(con, table, live)) insertNewProfiles(con, table, live, config);
    const int added = table.count() - stored;
    say(con, "Writing file . . . ");
    saveDatabase(table, saveMarksOn(con));
    logEvent("Import done: " + profileCount(static_cast<long>(entries - live.size())) + " updated, " +
             std::to_string(added) + " added");
    con.newLine();
    say(con, "Import complete.");
    con.newLine();
}

}  // namespace tavoril
