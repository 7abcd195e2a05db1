// A save's merge, on tables the input draws: a file of up to 100 profiles
// (few aliases and values, so twins and equal records are common), what
// this run did to it (edits, each with the moment it was confirmed or
// none, deletions, renames, new callers) and what another node saved
// meanwhile (the same, with its own new profiles and moments). Where the
// identities file names every record, the result is held against the
// rules: no profile lost that neither side deleted, and none twice; a
// field changed on one side only comes out as that side's, one changed on
// both as the side's that confirmed it last; a profile deleted on the
// other side and edited here comes back unless its alias went to another
// profile; a new caller made on both sides is one profile. Where some
// records are not named (changed by hand, saved by an older version), and
// where the identities file is the input's own bytes, the merge must
// still keep to what holds whatever the pairing: no identity twice, and no
// more profiles than the two sides hold. The identities file's lines for
// the other node's table read back as written.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/door_config.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_identities.hpp"
#include "data/profile_merge.hpp"
#include "data/profile_table.hpp"
#include "fuzz_support.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

constexpr ConfirmedAt SavedAt = 100;
constexpr ProfileId TheirNewIds = 1000;

// The input, a byte at a time; zeros once it is used up.
class Draw {
public:
    Draw(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0U; }
    unsigned below(unsigned n) { return byte() % n; }
    std::string_view rest() const {
        return {reinterpret_cast<const char*>(data_) + at_, size_ - std::min(at_, size_)};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

const char* const Aliases[] = {"A", "B", "R", "STAR"};
const char* const Values[] = {"", "W", "S", "x@y", " "};

std::string alias(Draw& draw, unsigned kinds) { return Aliases[draw.below(kinds)]; }

// A field of the merge's (profile_identities.hpp) set to a drawn value.
void setField(ProfileRecord& r, std::size_t f, const std::string& value) {
    if (f == DescriptionField) {
        r.description[0] = value.empty() ? " " : value;
    } else {
        r.*ProfileFields[f].member = f == 0 && value.empty() ? "A" : value;
    }
}

ProfileRecord drawnProfile(Draw& draw) {
    ProfileRecord r;
    r.alias = alias(draw, 3);
    r.description.fill(" ");
    r.realName = Values[draw.below(3)];
    r.occupation = Values[draw.below(3)];
    return r;
}

struct Side {
    std::vector<ProfileRecord> profiles;
    std::vector<ProfileHistory> histories;
};

// One edit of a field, confirmed at a drawn moment (0 for none).
struct Edit {
    std::size_t field;
    std::string value;
    ConfirmedAt at;
};

Edit drawnEdit(Draw& draw) {
    const std::size_t f = draw.below(MergedFields);
    const std::string value = f == 0 ? alias(draw, 4) : Values[draw.below(5)];
    return {f, value, static_cast<ConfirmedAt>(draw.below(3) == 0 ? 0 : draw.below(200) + 1)};
}

// What this run did, drawn onto its table.
struct Ours {
    std::unique_ptr<ProfileTable> table = std::make_unique<ProfileTable>();
    std::set<ProfileId> deleted;
};

Ours drawnOurs(Draw& draw, const Side& base) {
    Ours ours;
    ProfileTable& table = *ours.table;
    table.takeLoaded(LoadedProfiles::of(base.profiles, base.histories));
    const DoorConfig config = installerDefaults();
    for (unsigned n = draw.below(8); n > 0; --n) {
        const unsigned kind = draw.below(4);
        if (kind == 0 && table.count() < MaxProfiles) {
            table.appendNewCaller(alias(draw, 4), config);
        } else if (kind == 1 && table.count() > 0) {
            const int slot = static_cast<int>(draw.below(static_cast<unsigned>(table.count()))) + 1;
            const int k = table.loadedPlace(slot);
            if (k > 0) ours.deleted.insert(base.histories[static_cast<std::size_t>(k - 1)].id);
            table.remove(slot);
        } else if (table.count() > 0) {
            const int slot = static_cast<int>(draw.below(static_cast<unsigned>(table.count()))) + 1;
            const Edit edit = drawnEdit(draw);
            setField(table[slot], edit.field, edit.value);
            table.confirmField(slot, edit.field, edit.at);
        }
    }
    return ours;
}

// What the other node saved: the file as loaded, changed.
struct Theirs {
    Side now;
    std::set<ProfileId> deleted;
};

Theirs drawnTheirs(Draw& draw, const Side& base) {
    Theirs theirs{base, {}};
    Side& now = theirs.now;
    ProfileId nextNew = TheirNewIds;
    for (unsigned n = draw.below(8); n > 0; --n) {
        const unsigned kind = draw.below(4);
        if (kind == 0 && now.profiles.size() < MaxProfiles) {
            ProfileRecord made = drawnProfile(draw);
            made.alias = alias(draw, 4);
            now.profiles.push_back(made);
            now.histories.push_back({nextNew++, {}});
        } else if (kind == 1 && !now.profiles.empty()) {
            const std::size_t j = draw.below(static_cast<unsigned>(now.profiles.size()));
            if (now.histories[j].id < TheirNewIds) theirs.deleted.insert(now.histories[j].id);
            now.profiles.erase(now.profiles.begin() + static_cast<long>(j));
            now.histories.erase(now.histories.begin() + static_cast<long>(j));
        } else if (!now.profiles.empty()) {
            const std::size_t j = draw.below(static_cast<unsigned>(now.profiles.size()));
            const Edit edit = drawnEdit(draw);
            setField(now.profiles[j], edit.field, edit.value);
            now.histories[j].confirmed[edit.field] = edit.at;
        }
    }
    return theirs;
}

// What holds whatever the identities say: no identity twice, no more
// profiles than the two sides hold.
void checkShape(const MergedDatabase& merged, const ProfileTable& table, const Side& current) {
    require(merged.histories.size() == merged.profiles.size(), "a history for each profile");
    std::set<ProfileId> seen;
    for (const ProfileHistory& history : merged.histories) {
        require(history.id == 0 || seen.insert(history.id).second, "an identity came out twice");
    }
    require(merged.profiles.size() <= current.profiles.size() + static_cast<std::size_t>(table.count()),
            "more profiles than the two sides hold");
    require(merged.newIndex.size() == static_cast<std::size_t>(table.count()) + 1, "an index for every slot");
    for (const int index : merged.newIndex) {
        require(index >= 0 && static_cast<std::size_t>(index) <= merged.profiles.size(), "an index outside");
    }
}

// A field's value, the description's ten lines as one.
std::string fieldText(const ProfileRecord& r, std::size_t f) {
    if (f != DescriptionField) return r.*ProfileFields[f].member;
    std::string text;
    for (const std::string& line : r.description) text += line + "\n";
    return text;
}

// Field by field: a change on one side only is that side's, one on both
// the side's that confirmed it last (this save's where equal).
void checkFields(const ProfileRecord& base, const ProfileTable& table, int slot, const ProfileRecord& theirs,
                 const ProfileHistory& theirHistory, const ProfileRecord& merged) {
    const ProfileRecord& ours = table[slot];
    const FieldTimes oursAt = table.confirmedTimes(slot, SavedAt);
    for (std::size_t f = 0; f < MergedFields; ++f) {
        const std::string b = fieldText(base, f);
        const std::string o = fieldText(ours, f);
        const std::string t = fieldText(theirs, f);
        std::string want = theirHistory.confirmed[f] > oursAt[f] ? t : o;
        if (o == b) want = t;
        if (t == b || o == t) want = o;
        if (fieldText(merged, f) != want) {
            fault("field " + std::to_string(f) + " of profile " + merged.alias + " is not the side's it should be");
        }
    }
}

// Every record named: the whole of the rules.
class NamedCheck {
public:
    NamedCheck(const Side& base, const Ours& ours, const Theirs& theirs, const MergedDatabase& merged)
        : base_(base), ours_(ours), theirs_(theirs), merged_(merged), table_(*ours.table) {
        for (std::size_t i = 0; i < merged.histories.size(); ++i) out_[merged.histories[i].id].push_back(i);
        for (std::size_t j = 0; j < theirs.now.histories.size(); ++j) theirsAt_[theirs.now.histories[j].id] = j;
        for (std::size_t k = 0; k < base.profiles.size(); ++k) {
            baseAliases_.insert(base.profiles[k].alias);
            baseAt_[base.histories[k].id] = k;
        }
        for (int slot = 1; slot <= table_.count(); ++slot) {
            const int k = table_.loadedPlace(slot);
            if (k > 0) slotOf_[base.histories[static_cast<std::size_t>(k - 1)].id] = slot;
        }
    }

    void run() {
        for (const auto& [id, at] : out_) {
            require(id == 0 || baseAt_.contains(id) || theirsAt_.contains(id), "a profile of nobody's came out");
        }
        for (std::size_t k = 0; k < base_.profiles.size(); ++k) loadedProfile(k);
        newProfiles();
    }

private:
    std::size_t count(ProfileId id) const {
        const auto found = out_.find(id);
        return found == out_.end() ? 0 : found->second.size();
    }

    const ProfileRecord& outOf(ProfileId id) const { return merged_.profiles[out_.at(id).front()]; }

    void loadedProfile(std::size_t k) {
        const ProfileId id = base_.histories[k].id;
        if (ours_.deleted.contains(id)) {
            require(count(id) == 0, "a profile deleted here came out");
            return;
        }
        const int slot = slotOf_.at(id);
        if (theirs_.deleted.contains(id)) {
            const bool edited = table_[slot] != base_.profiles[k];
            const std::size_t want = edited && !aliasTaken(table_[slot].alias) ? 1 : 0;
            if (count(id) != want) fault("a profile deleted there came out " + std::to_string(count(id)) + " times");
            if (want == 1) require(outOf(id) == table_[slot], "a profile brought back is not as edited here");
            return;
        }
        if (count(id) != 1) fault("a profile neither side deleted came out " + std::to_string(count(id)) + " times");
        const std::size_t j = theirsAt_.at(id);
        checkFields(base_.profiles[k], table_, slot, theirs_.now.profiles[j], theirs_.now.histories[j], outOf(id));
    }

    // Another profile holds the alias now: one renamed to it there, or a
    // new one of the other node's.
    bool aliasTaken(const std::string& alias) const {
        for (std::size_t j = 0; j < theirs_.now.profiles.size(); ++j) {
            if (theirs_.now.profiles[j].alias != alias) continue;
            const ProfileId id = theirs_.now.histories[j].id;
            if (id >= TheirNewIds) return true;
            if (!ours_.deleted.contains(id) && base_.profiles[baseAt_.at(id)].alias != alias) return true;
        }
        return false;
    }

    // The other node's new profiles each once, and this run's: one of an
    // alias no loaded profile had goes into the last of the other node's
    // of that alias not taken yet, merged over the new caller's record;
    // the rest are appended as they are.
    void newProfiles() {
        std::set<ProfileId> claimed;
        std::size_t appended = 0;
        for (int slot = 1; slot <= table_.count(); ++slot) {
            if (table_.loadedPlace(slot) != 0) continue;
            const std::string& alias = table_[slot].alias;
            const ProfileId into = baseAliases_.contains(alias) ? 0 : lastUnclaimed(alias, claimed);
            if (into == 0) {
                ++appended;
                continue;
            }
            claimed.insert(into);
            ProfileRecord base = *table_.newRecord();
            base.alias = alias;
            const std::size_t j = theirsAt_.at(into);
            require(count(into) == 1, "the other node's new profile lost or doubled");
            checkFields(base, table_, slot, theirs_.now.profiles[j], theirs_.now.histories[j], outOf(into));
        }
        require(count(0) == appended, "this run's new profiles lost, doubled or merged into the wrong one");
        for (std::size_t j = 0; j < theirs_.now.profiles.size(); ++j) {
            const ProfileId id = theirs_.now.histories[j].id;
            if (id < TheirNewIds || claimed.contains(id)) continue;
            require(count(id) == 1 && outOf(id) == theirs_.now.profiles[j], "the other node's new profile changed");
        }
    }

    ProfileId lastUnclaimed(const std::string& alias, const std::set<ProfileId>& claimed) const {
        for (std::size_t j = theirs_.now.profiles.size(); j-- > 0;) {
            const ProfileId id = theirs_.now.histories[j].id;
            if (id >= TheirNewIds && !claimed.contains(id) && theirs_.now.profiles[j].alias == alias) return id;
        }
        return 0;
    }

    const Side& base_;
    const Ours& ours_;
    const Theirs& theirs_;
    const MergedDatabase& merged_;
    const ProfileTable& table_;
    std::map<ProfileId, std::vector<std::size_t>> out_;
    std::map<ProfileId, std::size_t> theirsAt_;
    std::map<ProfileId, std::size_t> baseAt_;
    std::map<ProfileId, int> slotOf_;
    std::set<std::string> baseAliases_;
};

std::vector<std::uint64_t> digestsOf(const std::vector<ProfileRecord>& profiles) {
    std::vector<std::uint64_t> digests;
    digests.reserve(profiles.size());
    for (const ProfileRecord& p : profiles) digests.push_back(digestOf(p));
    return digests;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Draw draw(data, size);
    const unsigned mode = draw.byte();
    Side base;
    const unsigned wanted = mode & 0x80U ? 90 + draw.below(11) : draw.below(9);
    for (unsigned k = 0; k < wanted; ++k) {
        base.profiles.push_back(drawnProfile(draw));
        ProfileHistory history{k + 1, {}};
        for (ConfirmedAt& at : history.confirmed) at = draw.below(4);
        base.histories.push_back(history);
    }
    const Ours ours = drawnOurs(draw, base);
    const Theirs theirs = drawnTheirs(draw, base);

    // The other node's identities, written and read back.
    const std::string file = joinedLines(identitiesLines(theirs.now.profiles, theirs.now.histories));
    const std::vector<ProfileHistory> read = historiesFrom(file, digestsOf(theirs.now.profiles));
    require(read == theirs.now.histories, "the identities file does not read back as written");

    const unsigned kind = mode & 3U;
    if (kind == 0) {
        const MergedDatabase merged = mergeOwnChanges(*ours.table, {theirs.now.profiles, read}, SavedAt);
        checkShape(merged, *ours.table, theirs.now);
        NamedCheck(base, ours, theirs, merged).run();
        return 0;
    }
    std::vector<ProfileHistory> histories = read;
    if (kind == 1) {
        // Some records changed by something that keeps no identities.
        for (ProfileHistory& history : histories) {
            if (draw.below(3) == 0) history = {};
        }
    } else if (kind >= 2) {
        // The identities file is whatever the input holds.
        histories = historiesFrom(draw.rest(), digestsOf(theirs.now.profiles));
        std::set<ProfileId> seen;
        for (const ProfileHistory& history : histories) {
            require(history.id == 0 || seen.insert(history.id).second, "the reader named one identity twice");
        }
    }
    const MergedDatabase merged = mergeOwnChanges(*ours.table, {theirs.now.profiles, histories}, SavedAt);
    checkShape(merged, *ours.table, theirs.now);
    return 0;
}
