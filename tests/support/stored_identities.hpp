#pragma once
// What TAVUSERS.IDS in the current folder says of the records of
// TAVUSERS.DAT, read as the programs read it.

#include <memory>
#include <set>
#include <vector>

#include "data/profile_table.hpp"

namespace tavoril::test {

inline std::vector<ProfileHistory> storedHistories() {
    auto table = std::make_unique<ProfileTable>();
    loadDatabase(*table, "");
    return table->asLoaded()->histories();
}

// The identities of the records, in file order (0: not named).
inline std::vector<ProfileId> storedIdentities() {
    std::vector<ProfileId> ids;
    for (const ProfileHistory& history : storedHistories()) ids.push_back(history.id);
    return ids;
}

// Every record named, each by an identity of its own.
inline bool everyProfileNamed() {
    const std::vector<ProfileId> ids = storedIdentities();
    const std::set<ProfileId> distinct(ids.begin(), ids.end());
    return distinct.size() == ids.size() && !distinct.contains(0);
}

}  // namespace tavoril::test
