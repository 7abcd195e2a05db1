/*
 * Checks the three-way merge that joins a run's own changes with a database file another run may
 * have saved meanwhile. Each case gives the records as loaded, the table as it stands now and the
 * file as it is now, and expects the merged list plus the new place of each table slot. Short
 * names stand for whole records, so a case reads as three lists. No file is touched.
 */
#include "data/profile_merge.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavoril {
namespace {

// A profile named "A" has the alias A; "A.2" is A as some run edited it
// (the version stands in its real name).
ProfileRecord record(const std::string& name) {
    ProfileRecord r;
    // "B.2" becomes alias B with real name 2, and "B" has an empty real name, so two versions of
    // one profile differ in that field alone.
    const auto dot = name.find('.');
    r.alias = name.substr(0, dot);
    r.realName = dot == std::string::npos ? "" : name.substr(dot + 1);
    return r;
}

std::vector<ProfileRecord> records(const std::vector<std::string>& names) {
    std::vector<ProfileRecord> out;
    for (const std::string& name : names) out.push_back(record(name));
    return out;
}

// The reverse of records, so that a failed comparison prints the short names.
std::vector<std::string> names(const std::vector<ProfileRecord>& profiles) {
    std::vector<std::string> out;
    for (const ProfileRecord& r : profiles) out.push_back(r.realName.empty() ? r.alias : r.alias + "." + r.realName);
    return out;
}

// A slot of the run's table: where it stood when loaded (0: made here).
struct Own {
    // Counts from 1, so {2, "B.1"} is the second loaded record after an edit. A loaded position
    // that no slot names was deleted by this run.
    int origin;
    std::string name;
};

// loaded is the common starting point: a difference between it and table is this run's change, and
// one between it and fileNow is the other run's.
struct Case {
    const char* what;
    std::vector<std::string> loaded;
    std::vector<Own> table;
    std::vector<std::string> fileNow;
    std::vector<std::string> written;
    // 0 means that the slot's profile is no longer in the file. Where the other run dropped B and
    // this run left it alone, slot 2 gives 0.
    std::vector<int> newIndex;  // for slots 1, 2, ...
};

// In "edited here, deleted there" the file holds A, C and D. B.2 has no place in it any more but
// was changed here, so it is appended as number 4; A stays 1 and C moves up to 2, which gives {1,
// 4, 2}. Had B not been edited, the other run's deletion would stand.
const Case Cases[] = {
    {"file unchanged: the table as it is",
     {"A", "B", "C"}, {{1, "A"}, {2, "B.1"}, {0, "N"}}, {"A", "B", "C"},
     {"A", "B.1", "N"}, {1, 2, 3}},
    {"nothing changed here: the file as the other left it",
     {"A", "B"}, {{1, "A"}, {2, "B"}}, {"A.1", "C", "D"},
     {"A.1", "C", "D"}, {1, 0}},
    {"each run's new profile appended after the other's",
     {"A", "B"}, {{1, "A"}, {2, "B"}, {0, "N"}}, {"A", "B", "D"},
     {"A", "B", "D", "N"}, {1, 2, 4}},
    {"edits of different profiles both kept",
     {"A", "B", "C"}, {{1, "A"}, {2, "B.2"}, {3, "C"}}, {"A.1", "B", "C"},
     {"A.1", "B.2", "C"}, {1, 2, 3}},
    {"a deletion here, an edit there",
     {"A", "B", "C"}, {{2, "B"}, {3, "C"}}, {"A", "B", "C.1", "D"},
     {"B", "C.1", "D"}, {1, 2}},
    {"same profile edited by both: the later save wins for it alone",
     {"A", "B", "C"}, {{1, "A"}, {2, "B.2"}, {3, "C"}}, {"A.1", "B.1", "C"},
     {"A.1", "B.2", "C"}, {1, 2, 3}},
    {"edited here, deleted there: the edit comes back at the end",
     {"A", "B", "C"}, {{1, "A"}, {2, "B.2"}, {3, "C"}}, {"A", "C", "D"},
     {"A", "C", "D", "B.2"}, {1, 4, 2}},
    {"deleted here, edited there: the later deletion wins",
     {"A", "B", "C"}, {{1, "A"}, {3, "C"}}, {"A", "B.1", "C"},
     {"A", "C"}, {1, 2}},
    {"deleted by both",
     {"A", "B", "C"}, {{1, "A"}, {3, "C"}}, {"A", "C"},
     {"A", "C"}, {1, 2}},
    {"deleted there and made again by its caller: not taken for the old one",
     {"A", "B", "C"}, {{1, "A.2"}, {2, "B"}, {3, "C"}}, {"B", "C", "A.new"},
     {"B", "C", "A.new", "A.2"}, {4, 1, 2}},
    {"two equal profiles stay two; the edit lands on the second",
     {"R", "R", "S"}, {{1, "R"}, {2, "R.1"}, {3, "S"}}, {"R", "R", "S", "T"},
     {"R", "R.1", "S", "T"}, {1, 2, 3}},
    {"one of two equal profiles deleted there, the other edited here",
     {"R", "R"}, {{1, "R"}, {2, "R.1"}}, {"R"},
     {"R", "R.1"}, {1, 2}},
    {"the other's edit taken only between its neighbours",
     {"A", "B", "C"}, {{1, "A"}, {2, "B"}, {3, "C.2"}}, {"A.1", "B", "D"},
     {"A.1", "B", "D", "C.2"}, {1, 2, 4}},
    {"a file replaced by something else: own changes go on top",
     {"A", "B"}, {{1, "A.2"}, {0, "N"}}, {"X", "Y"},
     {"X", "Y", "A.2", "N"}, {3, 4}},
    {"the other emptied the file",
     {"A", "B"}, {{1, "A"}, {2, "B"}, {0, "N"}}, {},
     {"N"}, {0, 0, 1}},
};

TEST(ProfileMerge, OwnChangesGoIntoTheFileAsItIsNow) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, so no slots are left over from the one before.
        auto table = std::make_unique<ProfileTable>();
        // The loaded records and the origins are set by hand, so the merge can be tested without a
        // load.
        table->asLoaded = records(c.loaded);
        table->count = static_cast<int>(c.table.size());
        for (std::size_t i = 0; i < c.table.size(); ++i) {
            (*table)[static_cast<long>(i + 1)] = record(c.table[i].name);
            // Slots count from 1 while the case's list counts from 0.
            table->origin[i + 1] = c.table[i].origin;
        }
        const MergedDatabase merged = mergeOwnChanges(*table, records(c.fileNow));
        EXPECT_EQ(names(merged.profiles), c.written);
        // Element 0 belongs to no slot and is skipped. The vectors must also agree in length, so
        // each slot needs exactly one entry.
        EXPECT_EQ(std::vector<int>(merged.newIndex.begin() + 1, merged.newIndex.end()), c.newIndex);
    }
}

}  // namespace
}  // namespace tavoril
