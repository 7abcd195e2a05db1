#include "data/profile_table.hpp"

#include <optional>

#include "common/failure.hpp"
#include "common/numbers.hpp"
#include "common/text_file.hpp"
#include "data/door_config.hpp"
#include "data/profile_fields.hpp"

namespace tavoril {

namespace {

constexpr int DatabaseFileNumber = 1;

}  // namespace

void checkProfileIndex(long index) {
    if (index < 0 || index > MaxProfiles) fail(ErrSubscriptOutOfRange, "profile index");
}

ProfileRecord& ProfileTable::operator[](long index) {
    checkProfileIndex(index);
    return profiles[static_cast<size_t>(index)];
}

const ProfileRecord& ProfileTable::operator[](long index) const {
    checkProfileIndex(index);
    return profiles[static_cast<size_t>(index)];
}

void ProfileTable::rememberAsLoaded() {
    asLoaded.emplace();
    for (int i = 1; i <= count; ++i) asLoaded->add((*this)[i]);
    for (size_t i = 0; i < origin.size(); ++i) {
        origin[i] = i <= static_cast<size_t>(count) ? static_cast<int>(i) : 0;
    }
}

void ProfileTable::remove(int index) {
    checkProfileIndex(index);
    const int last = count;
    count -= 1;
    for (int k = index; k <= count; ++k) {
        (*this)[k] = (*this)[k + 1];
        origin[static_cast<size_t>(k)] = origin[static_cast<size_t>(k) + 1];
    }
    origin[static_cast<size_t>(last)] = 0;
}

int loadDatabase(ProfileTable& table, std::string_view lookupAlias, AliasMatch match,
                 const std::function<void()>& afterFields) {
    const FailureSite site("loadDatabase");
    TextFile::openInput(DatabaseFileNumber, DatabaseFileName);
    // The count line alone, and it must be a whole number: read as 0, a
    // word or a stray byte before the number would leave every profile
    // after it unread, and the next save would drop them all.
    const std::optional<float> counted = parseWholeNumber(TextFile::readLine(DatabaseFileNumber));
    if (!counted) fail(ErrInputPastEnd, "loadDatabase");
    const long count = roundToIndex(*counted);
    // A negative count is out of the table's range like one above 100,
    // which fails when slot 101 would be filled.
    if (count < 0) fail(ErrSubscriptOutOfRange, "loadDatabase");

    int callerIndex = 0;
    long loaded = 0;
    while (loaded < count) {
        ProfileRecord& record = table[loaded + 1];
        const auto fields = profileLines(record);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i == fields.size() - DescriptionLines && afterFields) afterFields();
            *fields[i] = TextFile::readLine(DatabaseFileNumber);
        }
        ++loaded;
        if (record.alias == lookupAlias) {
            callerIndex = static_cast<int>(loaded);
            if (match == AliasMatch::First) break;
        }
    }
    TextFile::close(DatabaseFileNumber);
    // After an early stop only the profiles read so far are in the table.
    table.count = static_cast<int>(loaded);
    table.rememberAsLoaded();
    return callerIndex;
}

void createCallerRecord(ProfileTable& table, long index, std::string_view alias, const DoorConfig& config) {
    ProfileRecord& record = table[index];
    table.origin[static_cast<size_t>(index)] = 0;
    for (const ProfileField& field : ProfileFields) record.*field.member = newValueOf(field, config);
    record.alias = alias;
    record.description.fill(" ");
}

}  // namespace tavoril
