#pragma once
// Which record of the database file, as other programs left it, is which
// profile this run loaded: the pairing a save's merge works on
// (profile_merge.cpp says how it decides).

#include <vector>

#include "data/profile_identities.hpp"
#include "data/profile_record.hpp"

namespace tavoril {

// One side of the pairing: the profiles and, for each, its identity (0
// where the identities file did not name it).
struct PairedSide {
    const std::vector<ProfileRecord>& profiles;
    const std::vector<ProfileId>& ids;
};

// For each loaded profile (from 0), the place (from 0) of its record in
// `current`, or -1 where it is gone or cannot be told. `editedHere` marks
// the loaded profiles this run changed.
std::vector<int> pairWithCurrent(const PairedSide& loaded, const std::vector<bool>& editedHere,
                                 const PairedSide& current);

}  // namespace tavoril
