// USERS.DAT of the earlier versions, in both record layouts: any bytes give
// the whole records they hold (error 62 for an empty file or one that ends
// inside a record, 9 for a 101st record or a line past the longest). What is read is saved as the
// upgrades save it and loads back as the same table.

#include <cstdio>
#include <memory>

#include "admin/old_users_reader.hpp"
#include "fuzz_support.hpp"
#include "data/database_save.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

struct Layout {
    OldRecordLayout layout;
    std::size_t lines;
};

constexpr Layout Layouts[] = {{OldRecordLayout::Sixteen, 16}, {OldRecordLayout::Eighteen, 18}};

// A 16-line record keeps no e-mail and no web address: they come out empty
// between education and occupation.
Profile converted(const std::vector<std::string>& lines, std::size_t first, const Layout& layout) {
    const auto from = lines.begin() + static_cast<long>(first);
    Profile p(from, from + static_cast<long>(layout.lines));
    if (layout.layout == OldRecordLayout::Sixteen) p.insert(p.begin() + 5, 2, std::string());
    return p;
}

void readLayout(const std::vector<std::string>& lines, const Layout& layout) {
    const std::size_t records = (lines.size() + layout.lines - 1) / layout.lines;
    // A 101st record fails before its lines are read, as a line past the
    // longest does; an empty file or a last record cut short fails on the
    // first missing line.
    int expectedCode = 0;
    if (records > static_cast<std::size_t>(MaxProfiles) || anyTooLong(lines, 0, lines.size())) {
        expectedCode = ErrSubscriptOutOfRange;
    } else if (lines.empty() || lines.size() % layout.lines != 0) {
        expectedCode = ErrInputPastEnd;
    }

    auto table = std::make_unique<ProfileTable>();
    try {
        readOldUsers(*table, layout.layout);
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrInputPastEnd, ErrSubscriptOutOfRange});
        if (failure.code() != expectedCode) fault("wrong " + failureReport(failure));
        return;
    }
    if (expectedCode != 0) fault("read a file that must fail with " + std::to_string(expectedCode));
    std::vector<Profile> expected;
    for (std::size_t first = 0; first < lines.size(); first += layout.lines)
        expected.push_back(converted(lines, first, layout));
    require(profilesOf(*table) == expected, "the table is not the file's records");

    saveDatabase(*table);
    auto again = std::make_unique<ProfileTable>();
    loadDatabase(*again, "");
    require(profilesOf(*again) == expected, "the converted database reads back otherwise");
    require(folderEntries() == std::set<std::string>{OldDatabaseFileName, DatabaseFileName},
            "a temporary file was left behind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::remove(DatabaseFileName);
    const std::string bytes = writeInput(OldDatabaseFileName, data, size);
    const std::vector<std::string> lines = referenceLines(bytes);
    for (const Layout& layout : Layouts) readLayout(lines, layout);
    require(readFile(OldDatabaseFileName) == bytes, "USERS.DAT was changed");
    return 0;
}
