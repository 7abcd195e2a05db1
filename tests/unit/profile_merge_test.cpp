#include "data/profile_fields.hpp"
#include "data/profile_merge.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tavoril {
namespace {

// A profile is written as its alias and the fields it holds: "ROVER n:Rob
// o:Sailor" has the real name Rob and the occupation Sailor. Keys: n real
// name, b birthday, g gender, e education, m e-mail, w web site, o
// occupation, d the first description line. "new" gives what a new
// caller's record holds in the fixed fields ("< CONFIDENTIAL >", "< NONE >",
// blank description lines).
struct Key {
    char key;
    std::string ProfileRecord::*member;
};
const Key Keys[] = {{'n', &ProfileRecord::realName}, {'b', &ProfileRecord::birthday},
                    {'g', &ProfileRecord::gender},   {'e', &ProfileRecord::education},
                    {'m', &ProfileRecord::email},    {'w', &ProfileRecord::webAddress},
                    {'o', &ProfileRecord::occupation}};

ProfileRecord record(const std::string& text) {
    std::istringstream words(text);
    ProfileRecord r;
    words >> r.alias;
    for (std::string word; words >> word;) {
        if (word == "new") {
            r.realName = std::string(Confidential);
            r.email = r.webAddress = std::string(NoneGiven);
            r.description.fill(" ");
            continue;
        }
        if (word[0] == 'd') r.description[0] = word.substr(2);
        for (const Key& k : Keys) {
            if (word[0] == k.key) r.*k.member = word.substr(2);
        }
    }
    return r;
}

std::vector<ProfileRecord> records(const std::vector<std::string>& texts) {
    std::vector<ProfileRecord> out;
    for (const std::string& text : texts) out.push_back(record(text));
    return out;
}

// One line a profile, each field written out, so that expected and merged
// profiles compare whole.
std::vector<std::string> lines(const std::vector<ProfileRecord>& profiles) {
    std::vector<std::string> out;
    for (const ProfileRecord& r : profiles) {
        std::string line;
        for (const std::string* field : profileLines(r)) line += *field + "|";
        out.push_back(line);
    }
    return out;
}

// A slot of the run's table: where it stood when loaded (0: made here).
struct Own {
    int origin;
    std::string profile;
};

struct Case {
    const char* what;
    std::vector<std::string> loaded;
    std::vector<Own> table;
    std::vector<std::string> fileNow;
    std::vector<std::string> written;
    std::vector<int> newIndex;  // for slots 1, 2, ...
    std::vector<std::string> conflicts = {};
};

const Case Cases[] = {
    {"file unchanged: the table as it is",
     {"A", "B", "C"}, {{1, "A"}, {2, "B n:1"}, {0, "N"}}, {"A", "B", "C"},
     {"A", "B n:1", "N"}, {1, 2, 3}},
    {"nothing changed here: the file as the other left it",
     {"A", "B"}, {{1, "A"}, {2, "B"}}, {"A n:1", "C", "D"},
     {"A n:1", "C", "D"}, {1, 0}},
    {"each run's new profile appended after the other's",
     {"A", "B"}, {{1, "A"}, {2, "B"}, {0, "N"}}, {"A", "B", "D"},
     {"A", "B", "D", "N"}, {1, 2, 4}},
    {"edits of different profiles both kept",
     {"A", "B", "C"}, {{1, "A"}, {2, "B n:2"}, {3, "C"}}, {"A n:1", "B", "C"},
     {"A n:1", "B n:2", "C"}, {1, 2, 3}},
    {"a deletion here, an edit there",
     {"A", "B", "C"}, {{2, "B"}, {3, "C"}}, {"A", "B", "C n:1", "D"},
     {"B", "C n:1", "D"}, {1, 2}},
    {"one field changed by both: the later save wins for that field and says so",
     {"A", "B", "C"}, {{1, "A"}, {2, "B n:2"}, {3, "C"}}, {"A n:1", "B n:1", "C"},
     {"A n:1", "B n:2", "C"}, {1, 2, 3}, {"Profile B, real name: another node's \"1\" replaced by this save's"}},
    {"two fields of one profile from two nodes: both kept",
     {"A", "B o:Driver m:old"}, {{1, "A"}, {2, "B o:Driver m:new"}}, {"A", "B o:Sailor m:old"},
     {"A", "B o:Sailor m:new"}, {1, 2}},
    {"the same change on both sides: no conflict",
     {"B o:Driver"}, {{1, "B o:Sailor n:Bo"}}, {"B o:Sailor"},
     {"B o:Sailor n:Bo"}, {1}},
    {"both change the description: one whole, never interleaved",
     {"B new d:old"}, {{1, "B new d:mine"}}, {"B new d:theirs"},
     {"B new d:mine"}, {1}, {"Profile B, description: another node's \"theirs\" replaced by this save's"}},
    {"both runs change the last record of the file",
     {"A", "B"}, {{1, "A"}, {2, "B o:Welder"}}, {"A", "B m:b@example.org"},
     {"A", "B o:Welder m:b@example.org"}, {1, 2}},
    {"edited here, deleted there: the edit comes back at the end",
     {"A", "B", "C"}, {{1, "A"}, {2, "B n:2"}, {3, "C"}}, {"A", "C", "D"},
     {"A", "C", "D", "B n:2"}, {1, 4, 2}},
    {"deleted here, edited there: the later deletion wins",
     {"A", "B", "C"}, {{1, "A"}, {3, "C"}}, {"A", "B n:1", "C"},
     {"A", "C"}, {1, 2}},
    {"deleted by both",
     {"A", "B", "C"}, {{1, "A"}, {3, "C"}}, {"A", "C"},
     {"A", "C"}, {1, 2}},
    {"renamed there, edited here: one profile, both changes, the index follows",
     {"A", "ROVER n:Rob", "C"}, {{1, "A"}, {2, "ROVER n:Rob o:Sailor"}, {3, "C"}}, {"A", "ROAMER n:Rob", "C"},
     {"A", "ROAMER n:Rob o:Sailor", "C"}, {1, 2, 3}},
    {"renamed there and moved up by a deletion: his index, and with it his rights, go with it",
     {"A", "ROVER n:Rob", "C"}, {{1, "A"}, {2, "ROVER n:Rob o:Sailor"}, {3, "C"}}, {"ROAMER n:Rob", "C"},
     {"ROAMER n:Rob o:Sailor", "C"}, {0, 1, 2}},
    {"the last profile renamed there, edited here",
     {"A", "ROVER d:Kites"}, {{1, "A"}, {2, "ROVER d:Kites o:Sailor"}}, {"A", "ROAMER d:Kites", "NEW new"},
     {"A", "ROAMER d:Kites o:Sailor", "NEW new"}, {1, 2}},
    {"edited there, renamed here",
     {"A", "ROVER n:Rob"}, {{1, "A"}, {2, "ROAMER n:Rob"}}, {"A", "ROVER n:Rob o:Sailor"},
     {"A", "ROAMER n:Rob o:Sailor"}, {1, 2}},
    {"renamed there, deleted here: the deletion holds",
     {"A", "ROVER n:Rob", "C"}, {{1, "A"}, {3, "C"}}, {"A", "ROAMER n:Rob", "C"},
     {"A", "C"}, {1, 2}},
    {"deleted there, a new caller appended, the deleted one edited here: the new one untouched",
     {"A n:Ann", "B new"}, {{1, "A n:Ann"}, {2, "B new o:Welder"}}, {"A n:Ann", "N new"},
     {"A n:Ann", "N new", "B new o:Welder"}, {1, 3}},
    {"never paired with a record that has another loaded profile's alias",
     {"A n:Al m:a@x", "B n:Bo m:b@x"}, {{1, "A n:Al m:a@x o:1"}, {2, "B n:Bo m:b@x"}}, {"B n:Al m:a@x"},
     {"B n:Al m:a@x", "A n:Al m:a@x o:1"}, {2, 1}},
    {"deleted there and made again by its caller: not taken for the old one",
     {"A", "B", "C"}, {{1, "A n:2"}, {2, "B"}, {3, "C"}}, {"B", "C", "A n:new"},
     {"B", "C", "A n:new", "A n:2"}, {4, 1, 2}},
    {"a second record with the alias, after the one paired by content, stays as it is",
     {"A", "B"}, {{1, "A n:2"}, {2, "B"}}, {"A", "B", "A n:new"},
     {"A n:2", "B", "A n:new"}, {1, 2}},
    {"two equal profiles stay two; the edit lands on the second",
     {"R", "R", "S"}, {{1, "R"}, {2, "R n:1"}, {3, "S"}}, {"R", "R", "S", "T"},
     {"R", "R n:1", "S", "T"}, {1, 2, 3}},
    {"twins: the first deleted there, the second edited here",
     {"R", "R"}, {{1, "R"}, {2, "R n:1"}}, {"R"},
     {"R n:1"}, {0, 1}},
    {"twins: the second deleted there, the first edited here",
     {"R", "R"}, {{1, "R n:1"}, {2, "R"}}, {"R"},
     {"R n:1"}, {1, 0}},
    {"twins: the second edited there, the first deleted here",
     {"R", "R"}, {{2, "R"}}, {"R", "R n:1"},
     {"R n:1"}, {1}},
    {"twins: the first edited there, the second deleted here",
     {"R", "R"}, {{1, "R"}}, {"R n:1", "R"},
     {"R n:1"}, {1}},
    {"the other's edit taken only between its neighbours",
     {"A", "B", "C"}, {{1, "A"}, {2, "B"}, {3, "C n:2"}}, {"A n:1", "B", "D"},
     {"A n:1", "B", "D", "C n:2"}, {1, 2, 4}},
    {"a file replaced by something else: own changes go on top",
     {"A", "B"}, {{1, "A n:2"}, {0, "N"}}, {"X", "Y"},
     {"X", "Y", "A n:2", "N"}, {3, 4}},
    {"the other emptied the file",
     {"A", "B"}, {{1, "A"}, {2, "B"}, {0, "N"}}, {},
     {"N"}, {0, 0, 1}},
};

TEST(ProfileMerge, OwnChangesGoIntoTheFileAsItIsNow) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        auto table = std::make_unique<ProfileTable>();
        table->asLoaded.emplace();
        for (const ProfileRecord& r : records(c.loaded)) table->asLoaded->add(r);
        table->count = static_cast<int>(c.table.size());
        for (std::size_t i = 0; i < c.table.size(); ++i) {
            (*table)[static_cast<long>(i + 1)] = record(c.table[i].profile);
            table->origin[i + 1] = c.table[i].origin;
        }
        const MergedDatabase merged = mergeOwnChanges(*table, records(c.fileNow));
        EXPECT_EQ(lines(merged.profiles), lines(records(c.written)));
        EXPECT_EQ(std::vector<int>(merged.newIndex.begin() + 1, merged.newIndex.end()), c.newIndex);
        EXPECT_EQ(merged.conflicts, c.conflicts);
    }
}

}  // namespace
}  // namespace tavoril
