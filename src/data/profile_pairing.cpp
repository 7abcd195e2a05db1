#include "data/profile_pairing.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "data/profile_fields.hpp"

namespace tavoril {

namespace {

// What a pairing is worth, each kind above all that the kinds below it can
// add up to with at most 100 profiles a side: whole equal records first
// (the longest common subsequence), then the fields in common of the pairs
// made by likeness, then, among equal twins, the one this run edited.
constexpr long EqualWeight = 1'000'000;
constexpr long FieldWeight = 1'000;
constexpr long OwnWeight = 1;
constexpr long Unpaired = -1;

bool blank(const std::string& value) { return value.find_first_not_of(' ') == std::string::npos; }

bool blank(const ProfileRecord& profile) {
    return std::all_of(profile.description.begin(), profile.description.end(),
                       [](const std::string& line) { return blank(line); });
}

// A value no new profile holds by itself: a real name, an address, a
// description. The other defaults come from the settings and are shared by
// every new caller, so they tell nothing of who a profile is.
bool telling(const std::string& value) { return !blank(value) && value != Confidential && value != NoneGiven; }

bool shareATellingValue(const ProfileRecord& a, const ProfileRecord& b) {
    for (const std::string ProfileRecord::*field :
         {&ProfileRecord::realName, &ProfileRecord::email, &ProfileRecord::webAddress}) {
        if (a.*field == b.*field && telling(a.*field)) return true;
    }
    return a.description == b.description && !blank(a);
}

int fieldsInCommon(const ProfileRecord& a, const ProfileRecord& b) {
    int same = a.description == b.description ? 1 : 0;
    for (const ProfileField& field : ProfileFields) same += a.*field.member == b.*field.member ? 1 : 0;
    return same;
}

// The profiles identity left unpaired, paired as diff3 pairs lines.
class Pairing {
public:
    // `loadedRest` and `currentRest`: the places of those profiles, in
    // order.
    Pairing(const PairedSide& loaded, const std::vector<bool>& editedHere, const PairedSide& current,
            const std::vector<std::size_t>& loadedRest, const std::vector<std::size_t>& currentRest)
        : loaded_(loaded), editedHere_(editedHere), current_(current), loadedRest_(loadedRest),
          currentRest_(currentRest), columns_(currentRest_.size() + 1),
          worth_(loadedRest_.size() * currentRest_.size()), best_((loadedRest_.size() + 1) * columns_, 0) {
        for (const ProfileRecord& profile : loaded.profiles) aliases_.insert(profile.alias);
        for (std::size_t k = 0; k < loadedRest_.size(); ++k) {
            for (std::size_t j = 0; j < currentRest_.size(); ++j) {
                worth_[k * currentRest_.size() + j] = pairWorth(loadedRest_[k], currentRest_[j]);
            }
        }
    }

    void into(std::vector<int>& place) {
        fillBest();
        std::size_t k = loadedRest_.size();
        std::size_t j = currentRest_.size();
        // Back from the end; of equally good pairings the one that pairs
        // the earlier of equal records, so the k-th pairs with the k-th.
        while (k > 0 && j > 0) {
            if (best(k, j) == best(k - 1, j)) {
                --k;
            } else if (best(k, j) == best(k, j - 1)) {
                --j;
            } else {
                place[loadedRest_[--k]] = static_cast<int>(currentRest_[--j]);
            }
        }
    }

private:
    // Never another profile: one that identity says is another, a record
    // with the alias of another loaded one, or one that only likeness in
    // the defaults would make it.
    long pairWorth(std::size_t k, std::size_t j) const {
        if (loaded_.ids[k] != 0 && current_.ids[j] != 0) return Unpaired;
        const ProfileRecord& was = loaded_.profiles[k];
        const ProfileRecord& now = current_.profiles[j];
        const long own = editedHere_[k] ? OwnWeight : 0;
        if (was == now) return EqualWeight + own;
        if (was.alias != now.alias && (aliases_.contains(now.alias) || !shareATellingValue(was, now))) {
            return Unpaired;
        }
        return FieldWeight * fieldsInCommon(was, now) + own;
    }

    void fillBest() {
        for (std::size_t k = 1; k <= loadedRest_.size(); ++k) {
            for (std::size_t j = 1; j <= currentRest_.size(); ++j) {
                long value = std::max(best(k - 1, j), best(k, j - 1));
                const long pair = worth_[(k - 1) * currentRest_.size() + (j - 1)];
                if (pair != Unpaired) value = std::max(value, best(k - 1, j - 1) + pair);
                best_[k * columns_ + j] = value;
            }
        }
    }

    long best(std::size_t k, std::size_t j) const { return best_[k * columns_ + j]; }

    const PairedSide& loaded_;
    const std::vector<bool>& editedHere_;
    const PairedSide& current_;
    const std::vector<std::size_t>& loadedRest_;
    const std::vector<std::size_t>& currentRest_;
    std::set<std::string> aliases_;
    std::size_t columns_;
    std::vector<long> worth_;  // of pairing loaded k with current j, of the rest
    std::vector<long> best_;   // of the first k loaded with the first j current, of the rest
};

}  // namespace

std::vector<int> pairWithCurrent(const PairedSide& loaded, const std::vector<bool>& editedHere,
                                 const PairedSide& current) {
    std::vector<int> place(loaded.profiles.size(), -1);
    // Nobody saved since the load, the usual case: each record is itself,
    // found without comparing every profile with every record.
    if (loaded.profiles == current.profiles && loaded.ids == current.ids) {
        for (std::size_t k = 0; k < place.size(); ++k) place[k] = static_cast<int>(k);
        return place;
    }
    // First by identity, which names a profile for good whatever became of
    // it; then the others, whose records were changed by something that
    // keeps no identities, by their contents.
    std::map<ProfileId, std::size_t> named;
    for (std::size_t j = 0; j < current.ids.size(); ++j) {
        if (current.ids[j] != 0) named.emplace(current.ids[j], j);
    }
    std::vector<bool> taken(current.profiles.size(), false);
    std::vector<std::size_t> loadedRest;
    for (std::size_t k = 0; k < place.size(); ++k) {
        const auto found = loaded.ids[k] != 0 ? named.find(loaded.ids[k]) : named.end();
        if (found == named.end()) {
            loadedRest.push_back(k);
            continue;
        }
        place[k] = static_cast<int>(found->second);
        taken[found->second] = true;
    }
    std::vector<std::size_t> currentRest;
    for (std::size_t j = 0; j < taken.size(); ++j) {
        if (!taken[j]) currentRest.push_back(j);
    }
    Pairing(loaded, editedHere, current, loadedRest, currentRest).into(place);
    return place;
}

}  // namespace tavoril
