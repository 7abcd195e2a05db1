#include "data/profile_pairing.hpp"

#include <algorithm>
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

class Pairing {
public:
    Pairing(const std::vector<ProfileRecord>& loaded, const std::vector<bool>& editedHere,
            const std::vector<ProfileRecord>& current)
        : loaded_(loaded), editedHere_(editedHere), current_(current), columns_(current.size() + 1),
          worth_(loaded.size() * current.size()), best_((loaded.size() + 1) * columns_, 0) {
        for (const ProfileRecord& profile : loaded) aliases_.insert(profile.alias);
        for (std::size_t k = 0; k < loaded.size(); ++k) {
            for (std::size_t j = 0; j < current.size(); ++j) worth_[k * current.size() + j] = pairWorth(k, j);
        }
    }

    std::vector<int> places() {
        fillBest();
        std::vector<int> place(loaded_.size(), -1);
        std::size_t k = loaded_.size();
        std::size_t j = current_.size();
        // Back from the end; of equally good pairings the one that pairs
        // the earlier of equal records, so the k-th pairs with the k-th.
        while (k > 0 && j > 0) {
            if (best(k, j) == best(k - 1, j)) {
                --k;
            } else if (best(k, j) == best(k, j - 1)) {
                --j;
            } else {
                place[--k] = static_cast<int>(--j);
            }
        }
        return place;
    }

private:
    // Never another profile: a record with the alias of another loaded
    // one, or one that only likeness in the defaults would make it.
    long pairWorth(std::size_t k, std::size_t j) const {
        const ProfileRecord& was = loaded_[k];
        const ProfileRecord& now = current_[j];
        const long own = editedHere_[k] ? OwnWeight : 0;
        if (was == now) return EqualWeight + own;
        if (was.alias != now.alias && (aliases_.contains(now.alias) || !shareATellingValue(was, now))) {
            return Unpaired;
        }
        return FieldWeight * fieldsInCommon(was, now) + own;
    }

    void fillBest() {
        for (std::size_t k = 1; k <= loaded_.size(); ++k) {
            for (std::size_t j = 1; j <= current_.size(); ++j) {
                long value = std::max(best(k - 1, j), best(k, j - 1));
                const long pair = worth_[(k - 1) * current_.size() + (j - 1)];
                if (pair != Unpaired) value = std::max(value, best(k - 1, j - 1) + pair);
                best_[k * columns_ + j] = value;
            }
        }
    }

    long best(std::size_t k, std::size_t j) const { return best_[k * columns_ + j]; }

    const std::vector<ProfileRecord>& loaded_;
    const std::vector<bool>& editedHere_;
    const std::vector<ProfileRecord>& current_;
    std::set<std::string> aliases_;
    std::size_t columns_;
    std::vector<long> worth_;  // of pairing loaded k with current j
    std::vector<long> best_;   // of the first k loaded with the first j current
};

}  // namespace

std::vector<int> pairWithCurrent(const std::vector<ProfileRecord>& loaded, const std::vector<bool>& editedHere,
                                 const std::vector<ProfileRecord>& current) {
    // Nobody saved since the load, the usual case: each record is itself,
    // found without comparing every profile with every record.
    if (loaded == current) {
        std::vector<int> places(loaded.size());
        for (std::size_t k = 0; k < places.size(); ++k) places[k] = static_cast<int>(k);
        return places;
    }
    return Pairing(loaded, editedHere, current).places();
}

}  // namespace tavoril
