#include "data/profile_merge.hpp"

#include <set>

#include "data/profile_fields.hpp"
#include "data/profile_pairing.hpp"
#include "text/printable_text.hpp"

namespace tavoril {

// What a save does when another program saved the file after this run
// loaded it. Each profile then has three versions: as this run loaded it
// (the base), as this run holds it, and as the file holds it now.
//
// - Pairing (profile_pairing.cpp): first by identity (TAVUSERS.IDS), which
//   follows a profile through renames, moves, deletions and its coming
//   back. A record whose identity the file does not know (changed by hand
//   or by an older version, or saved by a run cut off before the
//   identities file) is paired as diff3 pairs lines, among the profiles
//   identity left unpaired: first the longest common subsequence of whole
//   equal records, so untouched and identical profiles keep their order;
//   then, inside each gap between those, the remaining loaded profiles
//   with the remaining records by likeness, in order (other programs edit
//   in place, delete, and append only at the end). Two profiles that both
//   have identities are never paired by likeness. A record with another
//   alias may still be the same profile, renamed, but only where it has
//   the alias of no loaded profile and shares a value with it that no new
//   profile holds by itself (a real name, an address, a description): a
//   new caller's record, appended where a deleted one stood, shares the
//   defaults alone. Where it cannot tell, the profile counts as not found.
//   Of equal twins, the one this run edited is the one found.
// - Found, untouched here: the file's version stays. Found and edited
//   here: field by field (the nine of the edit menu, the description's ten
//   lines as one), a field changed on one side only takes that change; one
//   changed on both sides takes the change confirmed last (a change of
//   this run that was never stamped, an import's, counts as confirmed at
//   this save; one whose moment the identities file does not know, as
//   confirmed before any other), this save's where the moments are equal;
//   each such field is reported. Found and deleted here: taken out,
//   whatever the other run changed (the later save wins).
// - Not found and edited here: the other run deleted it, and this edit,
//   saved later, brings it back at the end with its identity, so that
//   later saves of it find it. The caller confirmed it on his screen; a
//   deletion is easily made again. But where the alias is now another
//   profile's (one renamed to it, or a new one of that alias, as identity
//   tells), the deletion stands and is reported: two profiles of one
//   alias, the caller's own opening as the last, would be worse.
// - Not found and deleted or untouched here: nothing to do.
// - Made here: appended, in table order. But where a record this run did
//   not load has its alias (another run made the same new caller's
//   profile meanwhile: an import, a questionnaire, the caller on a second
//   node), it is that profile, merged field by field with the new
//   caller's record as the base; the last such record, which the caller's
//   next visit opens. Profiles of one alias that were in the file before
//   stay as they are. Records nobody here loaded stay as they are and
//   where they are.
// - More than 100 profiles after the merge: the save fails with error 9
//   before anything is written (database_save.cpp), so what the others
//   saved stays whole and only this run's new profile is not stored.
// - A file that cannot be read whole fails the save with the reader's
//   report, again before anything is written.

namespace {

enum class OwnChange { Kept, Edited, Deleted };

struct LoadedProfile {
    OwnChange change = OwnChange::Deleted;
    int slot = 0;  // where it is in the run's table now
};

std::vector<LoadedProfile> ownChanges(const ProfileTable& table, const std::vector<ProfileRecord>& base) {
    std::vector<LoadedProfile> loaded(base.size());
    for (int slot = 1; slot <= table.count(); ++slot) {
        const int k = table.loadedPlace(slot);
        if (k == 0) continue;
        const bool same = table.untouched(slot) || table[slot] == base[static_cast<std::size_t>(k - 1)];
        loaded[static_cast<std::size_t>(k - 1)] = {same ? OwnChange::Kept : OwnChange::Edited, slot};
    }
    return loaded;
}

// The description's lines up to its last one that holds anything.
std::string joined(const std::array<std::string, DescriptionLines>& lines) {
    std::size_t used = lines.size();
    while (used > 1 && lines[used - 1].find_first_not_of(' ') == std::string::npos) --used;
    std::string text = lines[0];
    for (std::size_t i = 1; i < used; ++i) text += " / " + lines[i];
    return text;
}

std::string shown(const std::string& value) { return value; }
std::string shown(const std::array<std::string, DescriptionLines>& lines) { return joined(lines); }

// A history for every record, none known where the file named none.
std::vector<ProfileHistory> historiesOf(const DatabaseNow& file) {
    std::vector<ProfileHistory> histories = file.histories;
    histories.resize(file.profiles.size());
    return histories;
}

std::vector<ProfileId> idsOf(const std::vector<ProfileHistory>& histories) {
    std::vector<ProfileId> ids;
    ids.reserve(histories.size());
    for (const ProfileHistory& history : histories) ids.push_back(history.id);
    return ids;
}

// One version of a profile and when each of its fields was confirmed.
struct Version {
    const ProfileRecord& profile;
    const FieldTimes& confirmed;
};

class FieldMerge {
public:
    FieldMerge(const ProfileRecord& base, const Version& ours, const Version& theirs)
        : base_(base), ours_(ours), theirs_(theirs), merged_(ours.profile) {}

    ProfileRecord run(FieldTimes& confirmed, std::vector<std::string>& conflicts) {
        for (std::size_t f = 0; f < std::size(ProfileFields); ++f) {
            take(ProfileFields[f].member, f, ProfileFields[f].name, confirmed);
        }
        take(&ProfileRecord::description, DescriptionField, "description", confirmed);
        for (std::string& conflict : conflicts_) {
            conflicts.push_back("Profile " + printableText(merged_.alias) + ", " + std::move(conflict));
        }
        return merged_;
    }

private:
    template <class Value>
    void take(Value ProfileRecord::*member, std::size_t f, std::string_view name, FieldTimes& confirmed) {
        const Value& base = base_.*member;
        const Value& ours = ours_.profile.*member;
        const Value& theirs = theirs_.profile.*member;
        const bool bothChanged = ours != base && theirs != base && ours != theirs;
        const bool theirsLater = theirs_.confirmed[f] > ours_.confirmed[f];
        const bool takeTheirs = ours == base || (bothChanged && theirsLater);
        if (takeTheirs) merged_.*member = theirs;
        confirmed[f] = takeTheirs ? theirs_.confirmed[f] : ours_.confirmed[f];
        if (!bothChanged) return;
        if (theirsLater) {
            conflicts_.push_back(std::string(name) + ": this save's \"" + printableText(shown(ours)) +
                                 "\" replaced by another node's, confirmed later");
        } else {
            conflicts_.push_back(std::string(name) + ": another node's \"" + printableText(shown(theirs)) +
                                 "\" replaced by this save's");
        }
    }

    const ProfileRecord& base_;
    const Version& ours_;
    const Version& theirs_;
    ProfileRecord merged_;
    std::vector<std::string> conflicts_;
};

std::vector<bool> editedHere(const std::vector<LoadedProfile>& loaded) {
    std::vector<bool> edited(loaded.size());
    for (std::size_t k = 0; k < loaded.size(); ++k) edited[k] = loaded[k].change == OwnChange::Edited;
    return edited;
}

class Merge {
public:
    Merge(const ProfileTable& table, const DatabaseNow& current, ConfirmedAt savedAt)
        : table_(table), current_(current.profiles), currentHistory_(historiesOf(current)), savedAt_(savedAt),
          base_(table.asLoaded() ? table.asLoaded()->all() : std::vector<ProfileRecord>{}),
          baseHistory_(table.asLoaded() ? table.asLoaded()->histories() : std::vector<ProfileHistory>{}),
          loaded_(ownChanges(table, base_)),
          place_(pairWithCurrent({base_, idsOf(baseHistory_)}, editedHere(loaded_),
                                 {current_, idsOf(currentHistory_)})),
          loadedAt_(current_.size(), -1), madeInto_(current_.size(), 0) {
        merged_.newIndex.assign(static_cast<std::size_t>(table.count()) + 1, 0);
        for (std::size_t k = 0; k < base_.size(); ++k) {
            if (place_[k] >= 0) loadedAt_[static_cast<std::size_t>(place_[k])] = static_cast<int>(k);
        }
        findTheSameNewCallers();
    }

    MergedDatabase run() {
        for (std::size_t j = 0; j < current_.size(); ++j) fromFile(j);
        for (int slot = 1; slot <= table_.count(); ++slot) appendedIfOwn(slot);
        return std::move(merged_);
    }

private:
    // A profile made here whose alias a record nobody here loaded has is
    // that record's caller, where no loaded profile had the alias.
    void findTheSameNewCallers() {
        if (!table_.newRecord()) return;
        std::set<std::string> loadedAliases;
        for (const ProfileRecord& profile : base_) loadedAliases.insert(profile.alias);
        for (int slot = 1; slot <= table_.count(); ++slot) {
            const std::string& alias = table_[slot].alias;
            if (table_.loadedPlace(slot) != 0 || loadedAliases.contains(alias)) continue;
            for (std::size_t j = current_.size(); j-- > 0;) {
                if (loadedAt_[j] < 0 && madeInto_[j] == 0 && current_[j].alias == alias) {
                    madeInto_[j] = slot;
                    break;
                }
            }
        }
    }

    // The file's j-th record, which is loaded profile loadedAt_[j] (-1:
    // none) or the record another run made of a new profile of this one.
    void fromFile(std::size_t j) {
        const int k = loadedAt_[j];
        const ProfileHistory& history = currentHistory_[j];
        if (k < 0 && madeInto_[j] == 0) {
            keep(current_[j], history, 0);
            return;
        }
        if (k < 0) {
            const int slot = madeInto_[j];
            ProfileRecord base = *table_.newRecord();
            base.alias = table_[slot].alias;
            keepMerged(base, slot, j, history.id, history.confirmed);
            return;
        }
        const LoadedProfile& own = loaded_[static_cast<std::size_t>(k)];
        const ProfileId id = history.id != 0 ? history.id : baseHistory_[static_cast<std::size_t>(k)].id;
        const FieldTimes theirs = theirTimes(j, static_cast<std::size_t>(k));
        if (own.change == OwnChange::Kept) keep(current_[j], {id, theirs}, own.slot);
        if (own.change == OwnChange::Edited) keepMerged(base_[static_cast<std::size_t>(k)], own.slot, j, id, theirs);
    }

    void keepMerged(const ProfileRecord& base, int slot, std::size_t j, ProfileId id, const FieldTimes& theirs) {
        const FieldTimes ours = table_.confirmedTimes(slot, savedAt_);
        ProfileHistory history{id, {}};
        ProfileRecord profile = FieldMerge(base, {table_[slot], ours}, {current_[j], theirs})
                                    .run(history.confirmed, merged_.conflicts);
        keep(profile, history, slot);
    }

    // When the file's j-th record, loaded profile k, had its fields
    // confirmed. Where the identities file no longer names the record,
    // a field that is still as loaded keeps its moment, and one changed by
    // whatever changed the record counts as confirmed before any other.
    FieldTimes theirTimes(std::size_t j, std::size_t k) const {
        if (currentHistory_[j].id != 0) return currentHistory_[j].confirmed;
        FieldTimes times{};
        const ProfileRecord& now = current_[j];
        const ProfileRecord& was = base_[k];
        for (std::size_t f = 0; f < std::size(ProfileFields); ++f) {
            const auto member = ProfileFields[f].member;
            if (now.*member == was.*member) times[f] = baseHistory_[k].confirmed[f];
        }
        if (now.description == was.description) times[DescriptionField] = baseHistory_[k].confirmed[DescriptionField];
        return times;
    }

    // Made here and not another run's too, or edited here and gone from
    // the file.
    void appendedIfOwn(int slot) {
        const auto k = static_cast<std::size_t>(table_.loadedPlace(slot));
        if (k == 0) {
            if (merged_.newIndex[static_cast<std::size_t>(slot)] == 0) {
                keep(table_[slot], {0, table_.confirmedTimes(slot, savedAt_)}, slot);
            }
            return;
        }
        if (place_[k - 1] >= 0 || loaded_[k - 1].change != OwnChange::Edited) return;
        if (aliasTaken(table_[slot].alias)) return;
        keep(table_[slot], broughtBack(slot, k - 1), slot);
    }

    // A profile brought back keeps its identity, and the moments of the
    // fields this run did not change.
    ProfileHistory broughtBack(int slot, std::size_t k) const {
        ProfileHistory history{baseHistory_[k].id, table_.confirmedTimes(slot, savedAt_)};
        const ProfileRecord& ours = table_[slot];
        for (std::size_t f = 0; f < std::size(ProfileFields); ++f) {
            const auto member = ProfileFields[f].member;
            if (ours.*member == base_[k].*member) history.confirmed[f] = baseHistory_[k].confirmed[f];
        }
        if (ours.description == base_[k].description) {
            history.confirmed[DescriptionField] = baseHistory_[k].confirmed[DescriptionField];
        }
        return history;
    }

    // True, with a report, when a record of the file that stays holds the
    // alias and is another profile than any that had it here: one renamed
    // to it, or one identity says is new.
    bool aliasTaken(const std::string& alias) {
        for (std::size_t j = 0; j < current_.size(); ++j) {
            if (current_[j].alias != alias) continue;
            const int k = loadedAt_[j];
            const std::string quoted = printableText(alias);
            if (k >= 0 && loaded_[static_cast<std::size_t>(k)].change != OwnChange::Deleted &&
                base_[static_cast<std::size_t>(k)].alias != alias) {
                notBroughtBack(quoted, printableText(base_[static_cast<std::size_t>(k)].alias) + " is now called " + quoted);
                return true;
            }
            if (k < 0 && currentHistory_[j].id != 0) {
                notBroughtBack(quoted, "a new profile " + quoted + " has been made since");
                return true;
            }
        }
        return false;
    }

    void notBroughtBack(const std::string& alias, const std::string& because) {
        merged_.conflicts.push_back("Profile " + alias + " not brought back: another node deleted it, and " +
                                    because + "; this save's changes to it are dropped");
    }

    void keep(const ProfileRecord& record, const ProfileHistory& history, int slot) {
        merged_.profiles.push_back(record);
        merged_.histories.push_back(history);
        if (slot != 0) merged_.newIndex[static_cast<std::size_t>(slot)] = static_cast<int>(merged_.profiles.size());
    }

    const ProfileTable& table_;
    const std::vector<ProfileRecord>& current_;
    const std::vector<ProfileHistory> currentHistory_;
    const ConfirmedAt savedAt_;
    const std::vector<ProfileRecord> base_;
    const std::vector<ProfileHistory> baseHistory_;
    const std::vector<LoadedProfile> loaded_;
    const std::vector<int> place_;
    std::vector<int> loadedAt_;  // for each record of the file, its loaded profile (-1: none)
    std::vector<int> madeInto_;  // for each record of the file, the slot made here that is it (0: none)
    MergedDatabase merged_;
};

}  // namespace

MergedDatabase mergeOwnChanges(const ProfileTable& table, const DatabaseNow& current, ConfirmedAt savedAt) {
    return Merge(table, current, savedAt).run();
}

}  // namespace tavoril
