#include "data/loaded_profiles.hpp"

#include "data/profile_fields.hpp"

namespace tavoril {

void LoadedProfiles::add(const ProfileRecord& profile) {
    for (const std::string* line : profileLines(profile)) {
        text_ += *line;
        lineEnds_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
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

std::vector<ProfileRecord> LoadedProfiles::all() const {
    std::vector<ProfileRecord> profiles;
    profiles.reserve(size());
    for (std::size_t k = 0; k < size(); ++k) profiles.push_back((*this)[k]);
    return profiles;
}

}  // namespace tavoril
