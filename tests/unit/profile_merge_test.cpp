#include "data/profile_fields.hpp"
#include "data/profile_merge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
// blank description lines). Before the alias, "#5" is the identity the
// identities file names it by (none: the file does not know it); "o@20"
// says its occupation was confirmed at 20 ("a@" for the alias, "d@" for
// the description).
struct Key {
    char key;
    std::string ProfileRecord::*member;
};
const Key Keys[] = {{'n', &ProfileRecord::realName}, {'b', &ProfileRecord::birthday},
                    {'g', &ProfileRecord::gender},   {'e', &ProfileRecord::education},
                    {'m', &ProfileRecord::email},    {'w', &ProfileRecord::webAddress},
                    {'o', &ProfileRecord::occupation}};

struct Written {
    ProfileRecord record;
    ProfileHistory history;
    std::vector<std::size_t> timed;  // the fields given a moment
};

// The merged field a key letter stands for (profile_identities.hpp).
std::size_t mergedField(char key) {
    if (key == 'a') return 0;
    if (key == 'd') return DescriptionField;
    for (std::size_t f = 0; f < std::size(ProfileFields); ++f) {
        for (const Key& k : Keys) {
            if (k.key == key && ProfileFields[f].member == k.member) return f;
        }
    }
    ADD_FAILURE() << "no field " << key;
    return 0;
}

Written parsed(const std::string& text) {
    std::istringstream words(text);
    Written w;
    ProfileRecord& r = w.record;
    words >> r.alias;
    if (r.alias.starts_with('#')) {
        w.history.id = std::stoull(r.alias.substr(1));
        words >> r.alias;
    }
    for (std::string word; words >> word;) {
        if (word == "new") {
            r.realName = std::string(Confidential);
            r.email = r.webAddress = std::string(NoneGiven);
            r.description.fill(" ");
            continue;
        }
        if (word.size() > 1 && word[1] == '@') {
            const std::size_t f = mergedField(word[0]);
            w.history.confirmed[f] = std::stoll(word.substr(2));
            w.timed.push_back(f);
            continue;
        }
        if (word[0] == 'd') r.description[0] = word.substr(2);
        for (const Key& k : Keys) {
            if (word[0] == k.key) r.*k.member = word.substr(2);
        }
    }
    return w;
}

ProfileRecord record(const std::string& text) { return parsed(text).record; }

std::vector<ProfileRecord> records(const std::vector<std::string>& texts) {
    std::vector<ProfileRecord> out;
    for (const std::string& text : texts) out.push_back(record(text));
    return out;
}

std::vector<ProfileHistory> histories(const std::vector<std::string>& texts) {
    std::vector<ProfileHistory> out;
    for (const std::string& text : texts) out.push_back(parsed(text).history);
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
    {"a new caller made by another run meanwhile, without identities: one profile",
     {"A"}, {{1, "A"}, {0, "S new o:Astronomer"}}, {"A", "S new m:s@x"},
     {"A", "S new m:s@x o:Astronomer"}, {1, 2}},
};

// Every record named by the identities file, as every save of this
// version leaves it.
const Case NamedCases[] = {
    // Found by a merge fuzzer: one exactly equal pair (their first B, this
    // run's second) would cross over ANN.
    {"an equal record elsewhere never takes a profile's place",
     {"#1 B o:W", "#2 ANN", "#3 B o:S"}, {{1, "B o:W"}, {2, "ANN o:X"}, {3, "B o:S"}},
     {"#1 B o:S", "#2 ANN g:G", "#3 B o:S n:N"},
     {"#1 B o:S", "#2 ANN g:G o:X", "#3 B o:S n:N"}, {1, 2, 3}},
    {"twins: the e-mail lands on the R it was given to",
     {"#1 R o:W", "#2 R"}, {{1, "R o:W"}, {2, "R m:E"}}, {"#1 R", "#2 R n:N"},
     {"#1 R", "#2 R n:N m:E"}, {1, 2}},
    {"twins: one change made on both sides, a name on the other: still two",
     {"#1 R o:W", "#2 R"}, {{1, "R"}, {2, "R"}}, {"#1 R", "#2 R n:N"},
     {"#1 R", "#2 R n:N"}, {1, 2}},
    {"deleted there, edited here: brought back once, with its identity",
     {"#1 A", "#2 ROVER n:Rob", "#3 C"}, {{1, "A"}, {2, "ROVER n:Rob o:Sailor"}, {3, "C"}}, {"#1 A", "#3 C"},
     {"#1 A", "#3 C", "#2 ROVER n:Rob o:Sailor"}, {1, 3, 2}},
    {"brought back by one node, edited on a third: merged into it",
     {"#1 A", "#2 ROVER n:Rob", "#3 C"}, {{1, "A"}, {2, "ROVER n:Rob m:r@x"}, {3, "C"}},
     {"#1 A", "#3 C", "#2 ROVER n:Rob o:Sailor"},
     {"#1 A", "#3 C", "#2 ROVER n:Rob o:Sailor m:r@x"}, {1, 3, 2}},
    {"deleted there and its alias given to another: the deletion stands, reported",
     {"#1 PIXEL n:Pix", "#2 ROVER n:Rob"}, {{1, "PIXEL n:Pix o:Painter"}, {2, "ROVER n:Rob"}}, {"#2 PIXEL n:Rob"},
     {"#2 PIXEL n:Rob"}, {0, 1},
     {"Profile PIXEL not brought back: another node deleted it, and ROVER is now called PIXEL; this save's "
      "changes to it are dropped"}},
    {"two renames there, one crossing the other's old alias: the edit follows its profile",
     {"#1 PIXEL n:Pix", "#2 ROVER n:Rob"}, {{1, "PIXEL n:Pix"}, {2, "ROVER n:Rob o:Sailor"}},
     {"#1 PIX n:Pix", "#2 PIXEL n:Rob"},
     {"#1 PIX n:Pix", "#2 PIXEL n:Rob o:Sailor"}, {1, 2}},
    {"deleted there and made again by its caller: the deletion stands, reported",
     {"#1 A", "#2 B", "#3 C"}, {{1, "A n:2"}, {2, "B"}, {3, "C"}}, {"#2 B", "#3 C", "#4 A n:new"},
     {"#2 B", "#3 C", "#4 A n:new"}, {0, 1, 2},
     {"Profile A not brought back: another node deleted it, and a new profile A has been made since; this "
      "save's changes to it are dropped"}},
    {"twins deleted there one at a time: the one edited here comes back",
     {"#1 R", "#2 R"}, {{1, "R n:1"}, {2, "R"}}, {"#2 R"},
     {"#2 R", "#1 R n:1"}, {2, 1}},
    {"the same new caller made by another run meanwhile: one profile, merged over the new record",
     {"#1 A"}, {{1, "A"}, {0, "STAR new o:Astronomer"}}, {"#1 A", "#5 STAR new m:s@x o:Cook"},
     {"#1 A", "#5 STAR new m:s@x o:Astronomer"}, {1, 2},
     {"Profile STAR, occupation: another node's \"Cook\" replaced by this save's"}},
    {"a new caller made twice by other runs: merged into the last, which his next visit opens",
     {"#1 A"}, {{1, "A"}, {0, "STAR new"}}, {"#1 A", "#5 STAR new", "#6 STAR new n:Sam"},
     {"#1 A", "#5 STAR new", "#6 STAR new n:Sam"}, {1, 3}},
    {"profiles of one alias that were in the file before stay apart",
     {"#1 R", "#2 R"}, {{1, "R"}, {2, "R"}, {0, "R new"}}, {"#1 R", "#2 R"},
     {"#1 R", "#2 R", "#0 R new"}, {1, 2, 3}},
    {"a record changed by hand is paired by its contents, and keeps its identity",
     {"#1 A n:Ann", "#2 B n:Bo"}, {{1, "A n:Ann"}, {2, "B n:Bo m:b@x"}}, {"#1 A n:Ann", "B n:Bob"},
     {"#1 A n:Ann", "#2 B n:Bob m:b@x"}, {1, 2}},
    {"never paired by likeness with a profile identity says is another",
     {"#1 A n:Ann", "#2 B n:Bo"}, {{1, "A n:Ann"}, {2, "B n:Bo m:b@x"}}, {"#1 A n:Ann", "#7 B n:Bo"},
     {"#1 A n:Ann", "#7 B n:Bo"}, {1, 0},
     {"Profile B not brought back: another node deleted it, and a new profile B has been made since; this "
      "save's changes to it are dropped"}},
};

// When each side confirmed a field it changed decides, not who saves last.
const Case ConfirmedCases[] = {
    {"confirmed there later: the other node's change stays, reported",
     {"#1 R o:Base o@1"}, {{1, "R o:Stale o@10"}}, {"#1 R o:Fresh o@20"},
     {"#1 R o:Fresh o@20"}, {1},
     {"Profile R, occupation: this save's \"Stale\" replaced by another node's, confirmed later"}},
    {"confirmed here later: this save's change, reported",
     {"#1 R o:Base o@1"}, {{1, "R o:Fresh o@30"}}, {"#1 R o:Stale o@20"},
     {"#1 R o:Fresh o@30"}, {1},
     {"Profile R, occupation: another node's \"Stale\" replaced by this save's"}},
    {"a change never stamped counts as confirmed at the save",
     {"#1 R o:Base o@1"}, {{1, "R o:Imported"}}, {"#1 R o:Typed o@20"},
     {"#1 R o:Imported o@1000"}, {1},
     {"Profile R, occupation: another node's \"Typed\" replaced by this save's"}},
    {"each field by its own moments; the untouched keep theirs",
     {"#1 R o:Base m:old n:Rob o@1 m@1 n@1"}, {{1, "R o:Mine m:mine n:Rob o@10 m@40"}},
     {"#1 R o:Theirs m:theirs n:Rob o@20 m@30 n@1"},
     {"#1 R o:Theirs m:mine n:Rob o@20 m@40 n@1"}, {1},
     {"Profile R, e-mail: another node's \"theirs\" replaced by this save's",
      "Profile R, occupation: this save's \"Mine\" replaced by another node's, confirmed later"}},
    {"a record the identities file no longer names: its changes count as the oldest",
     {"#1 R o:Base o@5"}, {{1, "R o:Mine o@10"}}, {"R o:Hand"},
     {"#1 R o:Mine o@10"}, {1},
     {"Profile R, occupation: another node's \"Hand\" replaced by this save's"}},
};

// The moment the cases' saves are made at.
constexpr ConfirmedAt SavedAt = 1000;

// Identities, where a case names any, must come out as written ("#0" or
// none: a profile the save names afresh), and so must the moments given.
void expectHistories(const Case& c, const MergedDatabase& merged) {
    const bool named = std::any_of(c.written.begin(), c.written.end(), [](const std::string& text) {
        return text.starts_with('#');
    });
    for (std::size_t i = 0; i < c.written.size() && i < merged.histories.size(); ++i) {
        const Written want = parsed(c.written[i]);
        if (named) {
            EXPECT_EQ(merged.histories[i].id, want.history.id) << "identity of profile " << i + 1;
        }
        for (const std::size_t f : want.timed) {
            EXPECT_EQ(merged.histories[i].confirmed[f], want.history.confirmed[f])
                << "moment of field " << f << " of profile " << i + 1;
        }
    }
}

// The run's table as the case has it, made as a run makes it: the
// profiles loaded, those gone from it deleted, the new ones appended as a
// new caller's ("NEW new"), then each slot given its profile and moments.
std::unique_ptr<ProfileTable> tableOf(const Case& c) {
    auto table = std::make_unique<ProfileTable>();
    table->takeLoaded(LoadedProfiles::of(records(c.loaded), histories(c.loaded)));
    for (int k = static_cast<int>(c.loaded.size()); k >= 1; --k) {
        if (std::none_of(c.table.begin(), c.table.end(), [&](const Own& own) { return own.origin == k; }))
            table->remove(k);
    }
    for (const Own& own : c.table) {
        if (own.origin == 0) table->appendNewCaller("NEW", DoorConfig{});
    }
    for (std::size_t i = 0; i < c.table.size(); ++i) {
        const Written own = parsed(c.table[i].profile);
        const auto slot = static_cast<long>(i + 1);
        EXPECT_EQ(table->loadedPlace(slot), c.table[i].origin) << "slot " << slot;
        (*table)[slot] = own.record;
        for (std::size_t f = 0; f < MergedFields; ++f) {
            if (own.history.confirmed[f] != 0) table->confirmField(slot, f, own.history.confirmed[f]);
        }
    }
    return table;
}

void runCase(const Case& c) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<ProfileTable> table = tableOf(c);
    const MergedDatabase merged = mergeOwnChanges(*table, {records(c.fileNow), histories(c.fileNow)}, SavedAt);
    EXPECT_EQ(lines(merged.profiles), lines(records(c.written)));
    ASSERT_EQ(merged.histories.size(), merged.profiles.size());
    expectHistories(c, merged);
    EXPECT_EQ(std::vector<int>(merged.newIndex.begin() + 1, merged.newIndex.end()), c.newIndex);
    EXPECT_EQ(merged.conflicts, c.conflicts);
}

// Files whose identities file knows none of their records: a board that
// has just taken this version, a file edited by hand. The profiles are
// paired by their contents.
TEST(ProfileMerge, OwnChangesGoIntoTheFileAsItIsNow) {
    for (const Case& c : Cases) runCase(c);
}

TEST(ProfileMerge, IdentitiesFollowEachProfileWhateverBecameOfIt) {
    for (const Case& c : NamedCases) runCase(c);
}

TEST(ProfileMerge, AFieldChangedOnBothSidesTakesTheChangeConfirmedLast) {
    for (const Case& c : ConfirmedCases) runCase(c);
}

}  // namespace
}  // namespace tavoril
