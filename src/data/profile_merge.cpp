#include "data/profile_merge.hpp"

#include "data/profile_fields.hpp"
#include "data/profile_pairing.hpp"

namespace tavoril {

// What a save does when another program saved the file after this run
// loaded it. Each profile then has three versions: as this run loaded it
// (the base), as this run holds it, and as the file holds it now.
//
// - Pairing (profile_pairing.cpp), as diff3 pairs lines: first the longest
//   common subsequence of whole equal records, so untouched and identical
//   profiles keep their order and identity; then, inside each gap between
//   those, the remaining loaded profiles with the remaining records by
//   likeness, in order (other programs edit in place, delete, and append
//   only at the end). A record with another alias may still be the same
//   profile, renamed, but only where it has the alias of no loaded profile
//   and shares a value with it that no new profile holds by itself (a real
//   name, an address, a description): a new caller's record, appended
//   where a deleted one stood, shares the defaults alone. Where it cannot
//   tell, the profile counts as not found. Of equal twins, the one this
//   run edited is the one found.
// - Found, untouched here: the file's version stays. Found and edited
//   here: field by field (the nine of the edit menu, the description's ten
//   lines as one), a field changed on one side only takes that change,
//   one changed on both sides takes this save's value, the later one; each
//   such field is reported. Found and deleted here: taken out, whatever
//   the other run changed (the later save wins).
// - Not found and edited here: the other run deleted it, and this edit,
//   saved later, brings it back at the end. The caller confirmed it on his
//   screen; a deletion is easily made again.
// - Not found and deleted or untouched here: nothing to do.
// - Made here: appended, in table order. Records nobody here loaded stay
//   as they are and where they are.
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
    for (int slot = 1; slot <= table.count; ++slot) {
        const int k = table.loadedPlace(slot);
        if (k == 0) continue;
        const bool same = table.untouched(slot) || table[slot] == base[static_cast<std::size_t>(k - 1)];
        loaded[static_cast<std::size_t>(k - 1)] = {same ? OwnChange::Kept : OwnChange::Edited, slot};
    }
    return loaded;
}

std::string printable(std::string text) {
    for (char& ch : text) {
        if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
    }
    return text;
}

// The description's lines up to its last one that holds anything.
std::string joined(const std::array<std::string, DescriptionLines>& lines) {
    std::size_t used = lines.size();
    while (used > 1 && lines[used - 1].find_first_not_of(' ') == std::string::npos) --used;
    std::string text = lines[0];
    for (std::size_t i = 1; i < used; ++i) text += " / " + lines[i];
    return text;
}

class FieldMerge {
public:
    FieldMerge(const ProfileRecord& base, const ProfileRecord& ours, const ProfileRecord& theirs)
        : base_(base), ours_(ours), theirs_(theirs), merged_(ours) {}

    ProfileRecord run(std::vector<std::string>& conflicts) {
        for (const ProfileField& field : ProfileFields) take(field.member, field.name);
        take(&ProfileRecord::description, "description");
        for (const Replaced& r : replaced_) {
            conflicts.push_back("Profile " + printable(merged_.alias) + ", " + std::string(r.field) +
                                ": another node's \"" + printable(r.value) + "\" replaced by this save's");
        }
        return merged_;
    }

private:
    struct Replaced {
        std::string_view field;
        std::string value;
    };

    template <class Value>
    void take(Value ProfileRecord::*member, std::string_view name) {
        if (ours_.*member == base_.*member) merged_.*member = theirs_.*member;
        if (ours_.*member == base_.*member || theirs_.*member == base_.*member || ours_.*member == theirs_.*member) {
            return;
        }
        if constexpr (std::is_same_v<Value, std::string>) {
            replaced_.push_back({name, theirs_.*member});
        } else {
            replaced_.push_back({name, joined(theirs_.*member)});
        }
    }

    const ProfileRecord& base_;
    const ProfileRecord& ours_;
    const ProfileRecord& theirs_;
    ProfileRecord merged_;
    std::vector<Replaced> replaced_;
};

std::vector<bool> editedHere(const std::vector<LoadedProfile>& loaded) {
    std::vector<bool> edited(loaded.size());
    for (std::size_t k = 0; k < loaded.size(); ++k) edited[k] = loaded[k].change == OwnChange::Edited;
    return edited;
}

class Merge {
public:
    Merge(const ProfileTable& table, const std::vector<ProfileRecord>& current)
        : table_(table), current_(current),
          base_(table.asLoaded ? table.asLoaded->all() : std::vector<ProfileRecord>{}),
          loaded_(ownChanges(table, base_)), place_(pairWithCurrent(base_, editedHere(loaded_), current)) {
        merged_.newIndex.assign(static_cast<std::size_t>(table.count) + 1, 0);
    }

    MergedDatabase run() {
        std::vector<int> loadedAt(current_.size(), -1);
        for (std::size_t k = 0; k < base_.size(); ++k) {
            if (place_[k] >= 0) loadedAt[static_cast<std::size_t>(place_[k])] = static_cast<int>(k);
        }
        for (std::size_t j = 0; j < current_.size(); ++j) fromFile(j, loadedAt[j]);
        for (int slot = 1; slot <= table_.count; ++slot) appendedIfOwn(slot);
        return std::move(merged_);
    }

private:
    // The file's j-th record, which is loaded profile k (-1: none).
    void fromFile(std::size_t j, int k) {
        if (k < 0) {
            keep(current_[j], 0);
            return;
        }
        const LoadedProfile& own = loaded_[static_cast<std::size_t>(k)];
        if (own.change == OwnChange::Kept) keep(current_[j], own.slot);
        if (own.change == OwnChange::Edited) {
            const ProfileRecord& base = base_[static_cast<std::size_t>(k)];
            keep(FieldMerge(base, table_[own.slot], current_[j]).run(merged_.conflicts), own.slot);
        }
    }

    // Made here, or edited here and gone from the file.
    void appendedIfOwn(int slot) {
        const auto k = static_cast<std::size_t>(table_.loadedPlace(slot));
        const bool madeHere = k == 0;
        if (madeHere || (place_[k - 1] < 0 && loaded_[k - 1].change == OwnChange::Edited)) keep(table_[slot], slot);
    }

    void keep(const ProfileRecord& record, int slot) {
        merged_.profiles.push_back(record);
        if (slot != 0) merged_.newIndex[static_cast<std::size_t>(slot)] = static_cast<int>(merged_.profiles.size());
    }

    const ProfileTable& table_;
    const std::vector<ProfileRecord>& current_;
    const std::vector<ProfileRecord> base_;
    const std::vector<LoadedProfile> loaded_;
    const std::vector<int> place_;
    MergedDatabase merged_;
};

}  // namespace

MergedDatabase mergeOwnChanges(const ProfileTable& table, const std::vector<ProfileRecord>& current) {
    return Merge(table, current).run();
}

}  // namespace tavoril
