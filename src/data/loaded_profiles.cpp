#include "data/loaded_profiles.hpp"

#include <utility>

#include "files/text_file.hpp"
#include "data/profile_fields.hpp"

namespace tavoril {

LoadedProfiles LoadedProfiles::of(const std::vector<ProfileRecord>& profiles,
                                  const std::vector<ProfileHistory>& histories) {
    std::size_t bytes = 0;
    for (const ProfileRecord& profile : profiles) {
        for (const std::string* line : profileLines(profile)) bytes += line->size();
    }
    LoadedProfiles loaded;
    loaded.reserve(profiles.size(), bytes);
    for (const ProfileRecord& profile : profiles) loaded.add(profile);
    loaded.histories_ = histories;
    loaded.histories_->resize(profiles.size());
    return loaded;
}

void LoadedProfiles::reserve(std::size_t profiles, std::size_t bytes) {
    // The lines are read quickest with 16 bytes to spare (input_file.hpp).
    text_.reserve(bytes + 16);
    lineEnds_.reserve(profiles * ProfileLines);
}

void LoadedProfiles::endLine() { lineEnds_.push_back(static_cast<std::uint32_t>(text_.size())); }

void LoadedProfiles::readLines(int fileNumber, std::size_t count) {
    TextFile::appendLines(fileNumber, text_, lineEnds_, count);
}

std::string_view LoadedProfiles::line(std::size_t n) const {
    const std::size_t start = n == 0 ? 0 : lineEnds_[n - 1];
    return std::string_view(text_).substr(start, lineEnds_[n] - start);
}

void LoadedProfiles::add(const ProfileRecord& profile) {
    for (const std::string* line : profileLines(profile)) {
        text_ += *line;
        endLine();
    }
    if (histories_) histories_->emplace_back();
}

std::size_t LoadedProfiles::size() const { return lineEnds_.size() / ProfileLines; }

ProfileRecord LoadedProfiles::operator[](std::size_t k) const {
    ProfileRecord profile;
    std::size_t line = k * ProfileLines;
    std::size_t start = line == 0 ? 0 : lineEnds_[line - 1];
    for (std::string* field : profileLines(profile)) {
        field->assign(text_, start, lineEnds_[line] - start);
        start = lineEnds_[line++];
    }
    return profile;
}

void LoadedProfiles::keepIdentities(HeldFile file) {
    identities_ = std::move(file);
    histories_.reset();
}

std::uint64_t LoadedProfiles::digest(std::size_t k) const {
    RecordDigest digest;
    std::size_t line = k * ProfileLines;
    std::size_t start = line == 0 ? 0 : lineEnds_[line - 1];
    for (const std::size_t last = line + ProfileLines; line < last; start = lineEnds_[line++]) {
        digest.addLine(std::string_view(text_).substr(start, lineEnds_[line] - start));
    }
    return digest.value();
}

const std::vector<ProfileHistory>& LoadedProfiles::histories() const {
    if (!histories_) {
        std::vector<std::uint64_t> digests(size());
        for (std::size_t k = 0; k < digests.size(); ++k) digests[k] = digest(k);
        histories_ = historiesFrom(identitiesBytes(identities_), digests);
    }
    return *histories_;
}

void LoadedProfiles::shareHistoriesWith(const LoadedProfiles& other) const {
    if (text_ == other.text_ && lineEnds_ == other.lineEnds_ &&
        identitiesBytes(identities_) == identitiesBytes(other.identities_)) {
        histories_ = other.histories();
    }
}

std::vector<ProfileRecord> LoadedProfiles::all() const {
    std::vector<ProfileRecord> profiles;
    profiles.reserve(size());
    for (std::size_t k = 0; k < size(); ++k) profiles.push_back((*this)[k]);
    return profiles;
}

}  // namespace tavoril
