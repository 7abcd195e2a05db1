#include "data/profile_merge.hpp"

#include <algorithm>

namespace tavoril {

// What a save does when another program saved the file after this run
// loaded it. This run knows the profiles as it loaded them and, from the
// slots' origins, which of them it edited, which it deleted and which
// profiles it made.
//
// - "The same profile" in the file now is the first record, in file order
//   and not yet taken, that equals the loaded one in all 18 lines; so two
//   identical profiles stay two. Every other record is left as it is and
//   where it is.
// - Edited here: this run's version takes the profile's place. Deleted
//   here: the profile is taken out. Made here: appended, in table order.
// - Changed by both runs: the profile no longer has the loaded lines, so it
//   is looked for once more as the first record not taken with the loaded
//   alias between the places of its loaded neighbours (other programs edit
//   in place and append only at the end). If found, this save, the later
//   one, wins for that profile alone: its edit replaces the other version,
//   its deletion removes it.
// - Edited here, deleted by the other run (not found either way): the edit
//   is appended again. The caller confirmed it on his screen, and losing it
//   unseen is the worse loss; a deletion is easily made again.
// - Deleted by both, or deleted here and not found: nothing to take out.
// - Untouched here: whatever the file holds now stays.
// - More than 100 profiles after the merge: the save fails with error 9
//   before anything is written (profile_table.cpp), so what the others
//   saved stays whole and only this run's new profile is not stored.
// - A file that cannot be read whole fails the save with the reader's
//   report, again before anything is written.

namespace {

enum class OwnChange { Kept, Edited, Deleted };

struct LoadedProfile {
    OwnChange change = OwnChange::Deleted;
    int slot = 0;   // where it is in the run's table now
    int place = 0;  // where it is in the file now (0: not found)
};

int originOf(const ProfileTable& table, int slot, std::size_t loadedCount) {
    const int origin = table.origin[static_cast<std::size_t>(slot)];
    return origin > 0 && static_cast<std::size_t>(origin) <= loadedCount ? origin : 0;
}

std::vector<LoadedProfile> ownChanges(const ProfileTable& table, const std::vector<ProfileRecord>& asLoaded) {
    std::vector<LoadedProfile> loaded(asLoaded.size() + 1);
    for (int slot = 1; slot <= table.count; ++slot) {
        const int k = originOf(table, slot, asLoaded.size());
        if (k == 0) continue;
        const bool same = table[slot] == asLoaded[static_cast<std::size_t>(k - 1)];
        loaded[static_cast<std::size_t>(k)] = {same ? OwnChange::Kept : OwnChange::Edited, slot, 0};
    }
    return loaded;
}

class Matcher {
public:
    Matcher(const std::vector<ProfileRecord>& asLoaded, const std::vector<ProfileRecord>& current,
            std::vector<LoadedProfile>& loaded)
        : asLoaded_(asLoaded), current_(current), loaded_(loaded), taken_(current.size() + 1, false) {}

    void byContent() {
        for (std::size_t k = 1; k < loaded_.size(); ++k) {
            const ProfileRecord& was = asLoaded_[k - 1];
            take(k, 1, current_.size() + 1, [&](const ProfileRecord& now) { return now == was; });
        }
    }

    void byAliasBetweenNeighbours() {
        for (std::size_t k = 1; k < loaded_.size(); ++k) {
            if (loaded_[k].place != 0) continue;
            const std::string& alias = asLoaded_[k - 1].alias;
            take(k, placeBefore(k) + 1, placeAfter(k),
                 [&](const ProfileRecord& now) { return now.alias == alias; });
        }
    }

private:
    // The first record in [from, to) not yet taken that fits.
    template <class Fits>
    void take(std::size_t k, std::size_t from, std::size_t to, Fits fits) {
        for (std::size_t j = from; j < to; ++j) {
            if (taken_[j] || !fits(current_[j - 1])) continue;
            taken_[j] = true;
            loaded_[k].place = static_cast<int>(j);
            return;
        }
    }

    std::size_t placeBefore(std::size_t k) const {
        for (std::size_t i = k; i-- > 1;) {
            if (loaded_[i].place != 0) return static_cast<std::size_t>(loaded_[i].place);
        }
        return 0;
    }

    std::size_t placeAfter(std::size_t k) const {
        for (std::size_t i = k + 1; i < loaded_.size(); ++i) {
            if (loaded_[i].place != 0) return static_cast<std::size_t>(loaded_[i].place);
        }
        return current_.size() + 1;
    }

    const std::vector<ProfileRecord>& asLoaded_;
    const std::vector<ProfileRecord>& current_;
    std::vector<LoadedProfile>& loaded_;
    std::vector<bool> taken_;
};

}  // namespace

MergedDatabase mergeOwnChanges(const ProfileTable& table, const std::vector<ProfileRecord>& current) {
    static const std::vector<ProfileRecord> none;
    const std::vector<ProfileRecord>& asLoaded = table.asLoaded ? *table.asLoaded : none;
    std::vector<LoadedProfile> loaded = ownChanges(table, asLoaded);
    Matcher matcher(asLoaded, current, loaded);
    matcher.byContent();
    matcher.byAliasBetweenNeighbours();

    std::vector<std::size_t> loadedAt(current.size() + 1, 0);
    for (std::size_t k = 1; k < loaded.size(); ++k) {
        if (loaded[k].place != 0) loadedAt[static_cast<std::size_t>(loaded[k].place)] = k;
    }

    MergedDatabase merged;
    merged.newIndex.assign(static_cast<std::size_t>(table.count) + 1, 0);
    auto keep = [&](const ProfileRecord& record, int slot) {
        merged.profiles.push_back(record);
        if (slot != 0) merged.newIndex[static_cast<std::size_t>(slot)] = static_cast<int>(merged.profiles.size());
    };
    for (std::size_t j = 1; j <= current.size(); ++j) {
        const std::size_t k = loadedAt[j];
        if (k == 0) {
            keep(current[j - 1], 0);
        } else if (loaded[k].change == OwnChange::Kept) {
            keep(current[j - 1], loaded[k].slot);
        } else if (loaded[k].change == OwnChange::Edited) {
            keep(table[loaded[k].slot], loaded[k].slot);
        }
    }
    for (int slot = 1; slot <= table.count; ++slot) {
        const int k = originOf(table, slot, asLoaded.size());
        const LoadedProfile& was = loaded[static_cast<std::size_t>(k)];
        if (k == 0 || (was.change == OwnChange::Edited && was.place == 0)) keep(table[slot], slot);
    }
    return merged;
}

}  // namespace tavoril
