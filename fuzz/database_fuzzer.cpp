// TAVUSERS.DAT: any bytes give the table the count line promises (or error
// 62 for a file too short, 9 for a count outside 0..100), with the caller
// found at the right index both ways of matching. What loads is saved in
// the exact file form and loads again as the same table, with no
// temporary file left beside it.

#include <memory>
#include <optional>
#include <variant>

#include "common/numbers.hpp"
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

// The count line as the reader takes it: blanks, a token up to a blank,
// comma or line end, blanks, then one comma or one line end.
struct CountLine {
    std::string token;
    std::string_view rest;
};

std::optional<CountLine> countLine(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    if (bytes.empty()) return std::nullopt;
    std::size_t pos = bytes.find_first_not_of(' ');
    if (pos == std::string_view::npos) pos = bytes.size();
    const std::size_t end = std::min(bytes.find_first_of(" ,\r\n", pos), bytes.size());
    CountLine line{std::string(bytes.substr(pos, end - pos)), {}};
    pos = std::min(bytes.find_first_not_of(' ', end), bytes.size());
    if (pos < bytes.size() && bytes[pos] == ',') {
        ++pos;
    } else if (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) {
        if (bytes[pos++] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    line.rest = bytes.substr(pos);
    return line;
}

Expected expectedLoad(std::string_view bytes, std::string_view lookup, AliasMatch match) {
    const std::optional<CountLine> line = countLine(bytes);
    if (!line) return ErrInputPastEnd;
    const long count = roundToIndex(parseNumber(line->token));
    if (count < 0) return ErrSubscriptOutOfRange;
    const std::vector<std::string> lines = referenceLines(line->rest);
    Loaded loaded;
    for (long i = 1; i <= count; ++i) {
        if (i > MaxProfiles) return ErrSubscriptOutOfRange;
        const std::size_t first = static_cast<std::size_t>(i - 1) * ProfileLines;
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

    saveDatabase(*table, nullptr);
    const std::vector<Profile>& profiles = std::get<Loaded>(whole).profiles;
    require(readFile(DatabaseFileName) == fileForm(profiles), "the saved file is not the table's form");
    require(folderEntries() == std::set<std::string>{DatabaseFileName}, "a temporary file was left behind");
    auto again = std::make_unique<ProfileTable>();
    loadAgainst(*again, whole, lookup, AliasMatch::Last);
    return 0;
}
