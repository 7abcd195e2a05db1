#include "data/profile_table.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "run/failure.hpp"
#include "files/input_file.hpp"
#include "text/numbers.hpp"
#include "files/text_file.hpp"
#include "data/door_config.hpp"
#include "data/profile_fields.hpp"

namespace tavoril {

namespace {

constexpr int DatabaseFileNumber = 1;

}  // namespace

FieldTimes& ConfirmedHere::operator[](std::size_t slot) {
    if (!times_) times_ = std::make_unique<std::array<FieldTimes, MaxProfiles + 1>>();
    return times_->at(slot);
}

const FieldTimes& ConfirmedHere::operator[](std::size_t slot) const {
    static const FieldTimes none{};
    return times_ ? times_->at(slot) : none;
}

void ConfirmedHere::forget(std::size_t slot) {
    if (times_) times_->at(slot) = {};
}

void checkProfileIndex(long index) {
    if (index < 0 || index > MaxProfiles) fail(ErrSubscriptOutOfRange, "profile index");
}

ProfileRecord& ProfileTable::slot(long index) const {
    checkProfileIndex(index);
    std::unique_ptr<ProfileRecord>& held = slots_[static_cast<size_t>(index)];
    if (!held) {
        const int k = loadedPlace(index);
        held = std::make_unique<ProfileRecord>(k > 0 ? (*asLoaded_)[static_cast<size_t>(k - 1)] : ProfileRecord{});
    }
    return *held;
}

int ProfileTable::loadedPlace(long index) const {
    checkProfileIndex(index);
    const int k = origin_[static_cast<size_t>(index)];
    return k > 0 && asLoaded_ && static_cast<size_t>(k) <= asLoaded_->size() ? k : 0;
}

ProfileRecord& ProfileTable::operator[](long index) { return slot(index); }

const ProfileRecord& ProfileTable::operator[](long index) const { return slot(index); }

bool ProfileTable::untouched(long index) const {
    checkProfileIndex(index);
    return !slots_[static_cast<size_t>(index)];
}

void ProfileTable::confirmChanges(long index, const ProfileRecord& before, ConfirmedAt at) {
    const ProfileRecord& now = (*this)[index];
    for (std::size_t f = 0; f < std::size(ProfileFields); ++f) {
        const auto member = ProfileFields[f].member;
        if (now.*member != before.*member) confirmField(index, f, at);
    }
    if (now.description != before.description) confirmField(index, DescriptionField, at);
}

void ProfileTable::confirmField(long index, std::size_t field, ConfirmedAt at) {
    checkProfileIndex(index);
    confirmedHere_[static_cast<size_t>(index)].at(field) = at;
}

FieldTimes ProfileTable::confirmedTimes(long index, ConfirmedAt unstamped) const {
    checkProfileIndex(index);
    FieldTimes times = confirmedHere_[static_cast<size_t>(index)];
    for (ConfirmedAt& moment : times) {
        if (moment == 0) moment = unstamped;
    }
    return times;
}

void ProfileTable::takeLoaded(LoadedProfiles profiles) {
    checkProfileIndex(static_cast<long>(profiles.size()));
    asLoaded_ = std::move(profiles);
    count_ = static_cast<int>(asLoaded_->size());
    confirmedHere_.forgetAll();
    for (size_t i = 0; i < origin_.size(); ++i) {
        const bool loaded = i >= 1 && i <= static_cast<size_t>(count_);
        origin_[i] = loaded ? static_cast<int>(i) : 0;
        if (loaded && slots_[i]) *slots_[i] = (*asLoaded_)[i - 1];
    }
}

int ProfileTable::append(const ProfileRecord& profile) {
    const int index = count_ + 1;
    slot(index) = profile;
    origin_[static_cast<size_t>(index)] = 0;
    confirmedHere_.forget(static_cast<size_t>(index));
    count_ = index;
    return index;
}

int ProfileTable::appendNewCaller(std::string_view alias, const DoorConfig& config) {
    ProfileRecord record;
    for (const ProfileField& field : ProfileFields) record.*field.member = newValueOf(field, config);
    record.alias = alias;
    record.description.fill(" ");
    const int index = append(record);
    newRecord_ = std::move(record);
    return index;
}

void ProfileTable::remove(int index) {
    checkProfileIndex(index);
    const int last = count_;
    count_ -= 1;
    for (int k = index; k <= count_; ++k) {
        (*this)[k] = (*this)[k + 1];
        origin_[static_cast<size_t>(k)] = origin_[static_cast<size_t>(k) + 1];
        confirmedHere_[static_cast<size_t>(k)] = confirmedHere_[static_cast<size_t>(k) + 1];
    }
    origin_[static_cast<size_t>(last)] = 0;
    confirmedHere_.forget(static_cast<size_t>(last));
}

int loadDatabase(ProfileTable& table, std::string_view lookupAlias, AliasMatch match,
                 const std::function<void()>& afterFields) {
    const FailureSite site("loadDatabase");
    TextFile::openInput(DatabaseFileNumber, DatabaseFileName);
    // The profiles stay in the file where it can be leased, before a line
    // of it is taken: a visit then holds only the profiles it shows.
    std::optional<LeasedFile> file = TextFile::lease(DatabaseFileNumber);
    // The count line alone, and it must be a whole number: read as 0, a
    // word or a stray byte before the number would leave every profile
    // after it unread, and the next save would drop them all.
    const std::optional<float> counted = parseWholeNumber(TextFile::readLine(DatabaseFileNumber));
    if (!counted) fail(ErrInputPastEnd, "loadDatabase");
    const long count = roundToIndex(*counted);
    // A negative count is out of the table's range like one above 100,
    // which fails when slot 101 would be filled.
    if (count < 0) fail(ErrSubscriptOutOfRange, "loadDatabase");
    LoadedProfiles profiles;
    if (file) profiles.holdFile(std::move(*file), TextFile::position(DatabaseFileNumber));

    // A slot's record is made from the profiles when it is first used.
    // Room for what the file holds, but never for more than the profiles
    // can: a long file with a small count takes no more memory for it.
    const auto room = static_cast<std::size_t>(std::min<long>(count, MaxProfiles));
    profiles.reserve(room, std::min(TextFile::size(DatabaseFileNumber), room * ProfileLines * MaxLineLength));
    int callerIndex = 0;
    long loaded = 0;
    while (loaded < count) {
        checkProfileIndex(loaded + 1);
        profiles.readLines(DatabaseFileNumber, ProfileLines - DescriptionLines);
        if (profiles.readingLine(0) == lookupAlias) callerIndex = static_cast<int>(loaded + 1);
        if (afterFields) afterFields();
        profiles.readLines(DatabaseFileNumber, DescriptionLines);
        ++loaded;
        if (callerIndex == loaded && match == AliasMatch::First) break;
    }
    TextFile::close(DatabaseFileNumber);
    // A stop at the first match is the questionnaire's known caller, who
    // leaves at once: only a run that may save needs the identities.
    const bool stoppedEarly = match == AliasMatch::First && callerIndex != 0;
    if (!stoppedEarly) profiles.keepIdentities(openIdentitiesFile());
    // After an early stop only the profiles read so far are in the table.
    table.takeLoaded(std::move(profiles));
    return callerIndex;
}

}  // namespace tavoril
