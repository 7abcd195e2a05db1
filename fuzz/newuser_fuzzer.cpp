// NEWUSER.DAT: any bytes as the keyword file, first through the keyword
// analysis, then through the whole import into a database of 95 profiles.
// Both are held against a model written from the file's rules: the entries
// the keywords make, which of them update a stored profile and which are
// appended with the defaults and the length cuts, and error 9 for a file
// past the limits (4999 lines, ten profiles, 100 in the database) with the
// database left as it was.

#include <memory>
#include <optional>
#include <string_view>

#include "admin/import.hpp"
#include "admin/newuser_analysis.hpp"
#include "text/case_conv.hpp"
#include "text/numbers.hpp"
#include "fuzz_support.hpp"
#include "memory_terminal.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

// The model keeps its own line and entry limits as plain numbers, so it doesn't follow a change
// made to the program's limits by itself.
constexpr std::size_t LineLimit = 4999;
constexpr std::size_t EntryLimit = 10;
// With room for 100 profiles, 95 stored leave space for five new ones. A file of ten entries can
// therefore reach the database limit: the sixth entry that matches no stored alias goes past it.
constexpr int StoredProfiles = 95;

// Keyword to field number in file order; "END" and every other line: none.
std::optional<std::size_t> fieldOfKeyword(const std::string& upper) {
    // A keyword's place in this list is its index in a Profile: ALIAS gives 0, OCCUPATION 7, DESC1
    // 8 and DESC10 17. Reordering the list would send values to the wrong fields.
    static const std::vector<std::string> keywords = [] {
        std::vector<std::string> k = {"ALIAS", "REALNAME", "BIRTHDAY", "GENDER",
                                      "EDUCATION", "EMAIL", "URL", "OCCUPATION"};
        for (int n = 1; n <= 10; ++n) k.push_back("DESC" + std::to_string(n));
        return k;
    }();
    for (std::size_t i = 0; i < keywords.size(); ++i)
        if (upper == keywords[i]) return i;
    return std::nullopt;
}

// The entries the file makes, or nothing when it is past the limits.
std::optional<std::vector<Profile>> modelEntries(const std::vector<std::string>& lines) {
    if (lines.size() > LineLimit) return std::nullopt;
    std::vector<Profile> entries;
    Profile current(ProfileLines);
    // The loop runs one step past the last line and treats that step as an empty line, which
    // matches no keyword. checkAnalysis expects the same extra step from the program.
    for (std::size_t k = 0; k <= lines.size(); ++k) {
        const std::string upper = toUpper437(k < lines.size() ? lines[k] : "");
        if (const auto field = fieldOfKeyword(upper)) {
            // The limit is tested on a field keyword as well as on END, so after ten entries a
            // single further ALIAS line is too much even if no END follows it.
            if (entries.size() == EntryLimit) return std::nullopt;
            // The value line isn't skipped: the next step examines it as a possible keyword too.
            // The lines ALIAS, END give the alias END and then close the entry. A keyword on the
            // last line takes an empty value.
            const std::string value = k + 1 < lines.size() ? lines[k + 1] : "";
            // Only fields 0 and 1, the alias and the real name, are put in upper case; the others
            // stay as typed.
            current[*field] = *field <= 1 ? toUpper437(value) : value;
        }
        if (upper == "END") {
            if (entries.size() == EntryLimit) return std::nullopt;
            // Only END stores an entry, so fields after the last END are dropped, and an END with
            // nothing before it makes an entry of empty fields. The reset keeps one entry's values
            // out of the next.
            entries.push_back(current);
            current.assign(ProfileLines, "");
        }
    }
    return entries;
}

std::vector<Profile> profilesOf(const std::vector<ImportEntry>& entries) {
    std::vector<Profile> profiles;
    profiles.reserve(entries.size());
    for (const ImportEntry& e : entries) profiles.push_back(fieldsOf(e));
    return profiles;
}

std::vector<Profile> storedProfiles() {
    std::vector<Profile> profiles;
    for (int i = 1; i <= StoredProfiles; ++i) {
        // Profiles 1 and 3 differ only in case. Aliases from the file are in upper case, so an
        // entry for rover becomes ROVER, updates profile 1 and must leave profile 3 alone.
        const std::string alias = i == 1 ? "ROVER" : i == 2 ? "ALPHA" : i == 3 ? "rover" : "USER" + std::to_string(i);
        profiles.push_back({alias, "< CONFIDENTIAL >", "May 5, 1971", "Male", "Trade School", "< NONE >",
                            "< NONE >", "Pilot", "Hello", " ", " ", " ", " ", " ", " ", " ", " ", " "});
    }
    return profiles;
}

std::string cut(const std::string& text, std::size_t limit) { return text.substr(0, limit); }

// An empty field in the entry leaves the stored one as it is. Fields 1 to 7 are taken at full
// length, and only the description lines, 8 and up, are cut to 65. The alias is what matched, so
// it needs no copy.
void update(Profile& stored, const Profile& entry) {
    for (std::size_t f = 1; f <= 7; ++f)
        if (!entry[f].empty()) stored[f] = entry[f];
    for (std::size_t f = 8; f < ProfileLines; ++f)
        if (!entry[f].empty()) stored[f] = cut(entry[f], 65);
}

Profile inserted(Profile e, const DoorConfig& config) {
    if (e[1].empty()) e[1] = Confidential;
    if (e[2].empty()) e[2] = config.defaultBirthday;
    auto startsWith = [](const std::string& text, std::string_view letters) {
        return !text.empty() && letters.find(text[0]) != std::string_view::npos;
    };
    // The default goes in before the two word rules, so a configured default is normalised as
    // well: x with the default male ends as Male. A default that starts with neither letter stays
    // as configured.
    if (!startsWith(e[3], "mMfF")) e[3] = config.defaultGender;
    if (startsWith(e[3], "mM")) e[3] = "Male";
    if (startsWith(e[3], "fF")) e[3] = "Female";
    if (e[4].empty()) e[4] = config.defaultEducation;
    if (e[7].empty()) e[7] = config.defaultOccupation;
    if (e[5].empty()) e[5] = NoneGiven;
    if (e[6].empty()) e[6] = NoneGiven;
    Profile p = e;
    // The cuts come after the defaults, so a long default is shortened too. Alias and gender are
    // left uncut.
    p[1] = cut(e[1], 40);
    p[2] = cut(e[2], 20);
    for (std::size_t f : {4, 5, 6, 7}) p[f] = cut(e[f], 40);
    for (std::size_t f = 8; f < ProfileLines; ++f) p[f] = cut(e[f], 65);
    return p;
}

// The database after the import, or nothing when it would pass 100.
std::optional<std::vector<Profile>> modelImport(std::vector<Profile> stored, const std::vector<Profile>& entries,
                                                const DoorConfig& config) {
    // Entries are matched only against the profiles that were there before the import. Two entries
    // with the same new alias are therefore both appended, the second not updating the first.
    const std::size_t oldCount = stored.size();
    for (const Profile& entry : entries) {
        std::size_t match = 0;
        while (match < oldCount && stored[match][0] != entry[0]) ++match;
        if (match < oldCount) {
            update(stored[match], entry);
        } else {
            if (stored.size() == static_cast<std::size_t>(MaxProfiles)) return std::nullopt;
            stored.push_back(inserted(entry, config));
        }
    }
    return stored;
}

// Null in expected means the file is past the limits and the analysis must fail with error 9;
// otherwise its entries must equal the model's field by field.
void checkAnalysis(const std::vector<std::string>& lines, const std::optional<std::vector<Profile>>& expected) {
    if (lines.size() > LineLimit) return;  // the import stops before the analysis
    std::size_t examined = 0;
    try {
        const std::vector<ImportEntry> entries = analyseNewUsers(lines, [&examined] { ++examined; });
        require(expected.has_value(), "the analysis took a file past its limits");
        require(profilesOf(entries) == *expected, "the entries are not what the keywords make");
        require(examined == lines.size() + 1, "not every line and the one after them examined");
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrSubscriptOutOfRange});
        require(!expected.has_value(), "the analysis failed on a file within its limits");
    }
}

void checkImport(const std::optional<std::vector<Profile>>& entries) {
    const DoorConfig config = installerDefaults();
    const std::vector<Profile> stored = storedProfiles();
    const std::string before = fileForm(stored);
    writeFile(DatabaseFileName, before);
    // Null covers both ways to fail, a file past its limits and a database that would grow too
    // large, since both must end in the same error.
    const auto after = entries ? modelImport(stored, *entries, config) : std::nullopt;

    test::MemoryTerminal terminal;
    Console con(terminal, "12-22-2026", {"/import"});
    try {
        runImport(con, config);
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrSubscriptOutOfRange});
        require(!after.has_value(), "the import failed where it must succeed");
        require(readFile(DatabaseFileName) == before, "a failed import changed the database");
        require(folderEntries() == std::set<std::string>{"NEWUSER.DAT", DatabaseFileName},
                "a temporary file was left behind");
        return;
    }
    // Success is compared as file contents, so order, cuts and defaults all count, not just the
    // number of profiles.
    require(after.has_value(), "the import went past a limit");
    require(readFile(DatabaseFileName) == fileForm(*after), "the database is not the import's result");
    require(folderEntries() == std::set<std::string>{"NEWUSER.DAT", DatabaseFileName},
            "a temporary file was left behind");
}

}  // namespace

// The model works on the lines of the same bytes that were written to disk, while runImport reads
// the file itself. The last check makes sure the import left its input as it was.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = writeInput("NEWUSER.DAT", data, size);
    const std::vector<std::string> lines = referenceLines(bytes);
    const std::optional<std::vector<Profile>> entries = modelEntries(lines);
    checkAnalysis(lines, entries);
    // The import reads every line first: one past the longest ends it (9).
    checkImport(anyTooLong(lines, 0, lines.size()) ? std::nullopt : entries);
    require(readFile("NEWUSER.DAT") == bytes, "NEWUSER.DAT was changed");
    return 0;
}
