#pragma once
// The profiles as a run loaded them, the base a save merges from
// (profile_merge.hpp). Kept as their lines alone, one text and where each
// line ends, which is a good deal smaller than a second table of records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavoril {

struct ProfileRecord;

class LoadedProfiles {
public:
    void add(const ProfileRecord& profile);
    std::size_t size() const;
    // The k-th profile, from 0, as it was loaded.
    ProfileRecord operator[](std::size_t k) const;
    std::vector<ProfileRecord> all() const;

private:
    std::string text_;
    std::vector<std::uint32_t> lineEnds_;  // 18 a profile
};

}  // namespace tavoril
