// TAVUSERS.DAT: any bytes give the table the count line promises (or error
// 62 for a file too short or a count line that is not one whole number, 9
// for a count outside 0..100 or a line past the longest), with the caller
// found at the right index both ways of matching. What loads is saved in
// the exact file form and loads again as the same table, with no
// temporary file left beside it. A file already in that form is not
// written at all; one that is written has every profile named by an
// identity of its own in TAVUSERS.IDS.

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <variant>

#include "text/numbers.hpp"
#include "data/database_save.hpp"
#include "data/profile_identities.hpp"
#include "data/profile_table.hpp"
#include "fuzz_support.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

struct Loaded {
    std::vector<Profile> profiles;
    int callerIndex = 0;
};
using Expected = std::variant<Loaded, int>;  // the table, or the error number

// The count line as the reader must take it: one whole number in the
// number rule's form, blanks around it allowed.
std::optional<long> countOf(const std::string& line) {
    static const std::regex wholeNumber(" *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([EeDd][+-]?[0-9]+)? *");
    if (!std::regex_match(line, wholeNumber)) return std::nullopt;
    const float value = parseNumber(line);
    if (value != std::trunc(value)) return std::nullopt;
    return roundToIndex(value);
}

Expected expectedLoad(std::string_view bytes, std::string_view lookup, AliasMatch match) {
    const std::vector<std::string> lines = referenceLines(bytes);
    if (lines.empty()) return ErrInputPastEnd;
    if (anyTooLong(lines, 0, 1)) return ErrSubscriptOutOfRange;
    const std::optional<long> count = countOf(lines[0]);
    if (!count) return ErrInputPastEnd;
    if (*count < 0) return ErrSubscriptOutOfRange;
    Loaded loaded;
    for (long i = 1; i <= *count; ++i) {
        if (i > MaxProfiles) return ErrSubscriptOutOfRange;
        const std::size_t first = 1 + static_cast<std::size_t>(i - 1) * ProfileLines;
        if (anyTooLong(lines, first, ProfileLines)) return ErrSubscriptOutOfRange;
        if (lines.size() < first + ProfileLines) return ErrInputPastEnd;
        loaded.profiles.emplace_back(lines.begin() + static_cast<long>(first),
                                     lines.begin() + static_cast<long>(first + ProfileLines));
        if (loaded.profiles.back()[0] == lookup) {
            loaded.callerIndex = static_cast<int>(i);
            if (match == AliasMatch::First) break;
        }
    }
    return loaded;
}

// Loads the file as the expectation says it must load; true when it did.
bool loadAgainst(ProfileTable& table, const Expected& expected, std::string_view lookup, AliasMatch match) {
    try {
        const int index = loadDatabase(table, lookup, match);
        const auto* want = std::get_if<Loaded>(&expected);
        require(want != nullptr, "loaded a file that must fail");
        if (index != want->callerIndex)
            fault("the caller was found at " + std::to_string(index) + ", not " + std::to_string(want->callerIndex));
        require(profilesOf(table) == want->profiles, "the table is not the file's profiles");
        return true;
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrInputPastEnd, ErrSubscriptOutOfRange});
        const int* want = std::get_if<int>(&expected);
        if (want == nullptr || *want != failure.code()) fault("wrong " + failureReport(failure));
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = writeInput(DatabaseFileName, data, size);

    // Look for an alias the file holds, so that matching is put to work.
    std::string lookup = "ROVER";
    const Expected unmatched = expectedLoad(bytes, "", AliasMatch::Last);
    if (const auto* all = std::get_if<Loaded>(&unmatched); all != nullptr && !all->profiles.empty())
        lookup = all->profiles[size % all->profiles.size()][0];

    auto table = std::make_unique<ProfileTable>();
    loadAgainst(*table, expectedLoad(bytes, lookup, AliasMatch::First), lookup, AliasMatch::First);
    table = std::make_unique<ProfileTable>();
    const Expected whole = expectedLoad(bytes, lookup, AliasMatch::Last);
    if (!loadAgainst(*table, whole, lookup, AliasMatch::Last)) {
        require(readFile(DatabaseFileName) == bytes, "a failed load changed the file");
        return 0;
    }

    std::filesystem::remove(IdentitiesFileName);
    saveDatabase(*table);
    const std::vector<Profile>& profiles = std::get<Loaded>(whole).profiles;
    require(readFile(DatabaseFileName) == fileForm(profiles), "the saved file is not the table's form");
    require(folderEntries() == std::set<std::string>{DatabaseFileName}, "a temporary file was left behind");
    const bool written = bytes != fileForm(profiles);
    require(std::filesystem::exists(IdentitiesFileName) == written, "identities written without a write, or none");
    if (written) {
        auto named = std::make_unique<ProfileTable>();
        loadDatabase(*named, "");
        std::set<ProfileId> ids;
        for (const ProfileHistory& history : named->asLoaded()->histories()) ids.insert(history.id);
        require(ids.size() == profiles.size() && !ids.contains(0), "a profile saved without an identity of its own");
    }
    auto again = std::make_unique<ProfileTable>();
    loadAgainst(*again, whole, lookup, AliasMatch::Last);
    return 0;
}
