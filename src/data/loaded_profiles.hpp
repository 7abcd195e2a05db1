#pragma once
// The profiles as a run loaded them, the base a save merges from
// (profile_merge.hpp), with what TAVUSERS.IDS said of them. Kept in the
// file itself where it can be leased (files/leased_file.hpp): where each
// profile begins in it, each read again when it is asked for. Otherwise
// kept as their lines alone, one text and where each line ends, which is
// a good deal smaller than a second table of records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/profile_identities.hpp"
#include "files/leased_file.hpp"

namespace tavoril {

struct ProfileRecord;

class LoadedProfiles {
public:
    // These profiles, in this order, with these histories (none known
    // where there are fewer).
    static LoadedProfiles of(const std::vector<ProfileRecord>& profiles,
                             const std::vector<ProfileHistory>& histories = {});

    // The profiles about to be read, from byte `position` on, are read
    // from `file`, which holds them: only the one being read is kept
    // here, and then where it ended.
    void holdFile(LeasedFile file, std::size_t position);
    // Room for `profiles` profiles of `bytes` bytes in all, taken at once
    // so that the text is never copied as it grows (where no file is held).
    void reserve(std::size_t profiles, std::size_t bytes);
    // The next `count` lines of the file open as `fileNumber`
    // (text_file.hpp) are the next lines of the profiles: 18 make one
    // (profile_fields.hpp).
    void readLines(int fileNumber, std::size_t count);
    // Line `n`, from 0, of the profile being read.
    std::string_view readingLine(std::size_t n) const;
    void add(const ProfileRecord& profile);
    std::size_t size() const;  // whole profiles
    // The k-th profile, from 0, as it was loaded.
    ProfileRecord operator[](std::size_t k) const;
    std::vector<ProfileRecord> all() const;

    // TAVUSERS.IDS as it was when the profiles were read, held open. It is
    // read, and what it says of each profile worked out, when a save first
    // asks, so a start that saves nothing spends nothing on it.
    void keepIdentities(HeldFile file);
    // For each profile, in order, what the identities file said of it.
    const std::vector<ProfileHistory>& histories() const;
    // Read from the same bytes of both files as `other`, these profiles
    // are named as its are, worked out once for both.
    void shareHistoriesWith(const LoadedProfiles& other) const;

private:
    void endLine();
    std::string_view line(std::size_t n) const;
    std::uint64_t digest(std::size_t k) const;
    bool sameProfilesAs(const LoadedProfiles& other) const;

    std::string text_;
    std::vector<std::uint32_t> lineEnds_;  // 18 a profile
    std::optional<LeasedFile> file_;
    std::vector<std::uint32_t> starts_;  // with a file: each profile's first byte, and the end
    HeldFile identities_;
    mutable std::optional<std::vector<ProfileHistory>> histories_;
};

}  // namespace tavoril
