#include "data/loaded_profiles.hpp"

#include <utility>

#include "files/input_file.hpp"
#include "files/text_file.hpp"
#include "data/profile_fields.hpp"
#include "run/failure.hpp"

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

namespace {

// Profile `k`'s record from its lines in `text`, which end at `ends`.
ProfileRecord recordFrom(const std::string& text, const std::vector<std::uint32_t>& ends, std::size_t k) {
    ProfileRecord profile;
    std::size_t line = k * ProfileLines;
    std::size_t start = line == 0 ? 0 : ends[line - 1];
    for (std::string* field : profileLines(profile)) {
        field->assign(text, start, ends[line] - start);
        start = ends[line++];
    }
    return profile;
}

}  // namespace

void LoadedProfiles::holdFile(LeasedFile file, std::size_t position) {
    file_ = std::move(file);
    starts_.push_back(static_cast<std::uint32_t>(position));
}

void LoadedProfiles::reserve(std::size_t profiles, std::size_t bytes) {
    if (file_) {
        // One profile at a time, of lines as long as a caller types.
        text_.reserve(std::min(bytes, std::size_t{ProfileLines} * 256) + 16);
        lineEnds_.reserve(ProfileLines);
        starts_.reserve(profiles + 1);
        return;
    }
    // The lines are read quickest with 16 bytes to spare (input_file.hpp).
    text_.reserve(bytes + 16);
    lineEnds_.reserve(profiles * ProfileLines);
}

void LoadedProfiles::endLine() { lineEnds_.push_back(static_cast<std::uint32_t>(text_.size())); }

void LoadedProfiles::readLines(int fileNumber, std::size_t count) {
    const std::size_t position = TextFile::appendLines(fileNumber, text_, lineEnds_, count);
    // With the file held, a profile read whole leaves only where it ended.
    if (file_ && lineEnds_.size() == ProfileLines) {
        starts_.push_back(static_cast<std::uint32_t>(position));
        file_->keepOnly(position);
        text_.clear();
        lineEnds_.clear();
    }
}

std::string_view LoadedProfiles::readingLine(std::size_t n) const {
    return line(lineEnds_.size() / ProfileLines * ProfileLines + n);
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

std::size_t LoadedProfiles::size() const {
    if (file_) return starts_.empty() ? 0 : starts_.size() - 1;
    return lineEnds_.size() / ProfileLines;
}

ProfileRecord LoadedProfiles::operator[](std::size_t k) const {
    if (!file_) return recordFrom(text_, lineEnds_, k);
    // Its lines taken again from its bytes as the load took them.
    const std::size_t length = starts_[k + 1] - starts_[k];
    const std::optional<std::string> bytes = file_->bytes(starts_[k], length);
    if (!bytes) fail(ErrPathFileAccess, "loadDatabase");
    std::string text;
    text.reserve(length);
    std::vector<std::uint32_t> ends;
    ends.reserve(ProfileLines);
    appendLinesOf(std::string_view(*bytes).substr(0, length), text, ends);
    if (ends.size() != ProfileLines) fail(ErrPathFileAccess, "loadDatabase");
    return recordFrom(text, ends, 0);
}

void LoadedProfiles::keepIdentities(HeldFile file) {
    identities_ = std::move(file);
    histories_.reset();
}

std::uint64_t LoadedProfiles::digest(std::size_t k) const {
    if (file_) return digestOf((*this)[k]);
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
    if (sameProfilesAs(other) && identitiesBytes(identities_) == identitiesBytes(other.identities_)) {
        histories_ = other.histories();
    }
}

bool LoadedProfiles::sameProfilesAs(const LoadedProfiles& other) const {
    if (!file_ && !other.file_) return text_ == other.text_ && lineEnds_ == other.lineEnds_;
    if (size() != other.size()) return false;
    for (std::size_t k = 0; k < size(); ++k) {
        if ((*this)[k] != other[k]) return false;
    }
    return true;
}

std::vector<ProfileRecord> LoadedProfiles::all() const {
    std::vector<ProfileRecord> profiles;
    profiles.reserve(size());
    for (std::size_t k = 0; k < size(); ++k) profiles.push_back((*this)[k]);
    return profiles;
}

}  // namespace tavoril
