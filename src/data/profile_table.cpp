#include "data/profile_table.hpp"

#include "common/console.hpp"
#include "common/failure.hpp"
#include "common/numbers.hpp"
#include "common/text_file.hpp"
#include "data/door_config.hpp"

namespace tavoril {

namespace {

constexpr int DatabaseFileNumber = 1;

template <class Record>
auto fieldsOf(Record& record) {
    auto& d = record.description;
    return std::array{&record.alias, &record.realName, &record.birthday,   &record.gender,
                      &record.education, &record.email, &record.webAddress, &record.occupation,
                      &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &d[8], &d[9]};
}

void checkIndex(long index) {
    if (index < 0 || index > MaxProfiles) fail(ErrSubscriptOutOfRange, "profile index");
}

}  // namespace

std::array<std::string*, ProfileLines> ProfileRecord::fields() { return fieldsOf(*this); }

std::array<const std::string*, ProfileLines> ProfileRecord::fields() const { return fieldsOf(*this); }

ProfileRecord& ProfileTable::operator[](long index) {
    checkIndex(index);
    return profiles[static_cast<size_t>(index)];
}

const ProfileRecord& ProfileTable::operator[](long index) const {
    checkIndex(index);
    return profiles[static_cast<size_t>(index)];
}

int loadDatabase(ProfileTable& table, std::string_view lookupAlias, AliasMatch match,
                 const std::function<void()>& afterFields) {
    const FailureSite site("loadDatabase");
    TextFile::openInput(DatabaseFileNumber, DatabaseFileName);
    const long count = roundToIndex(TextFile::readNumber(DatabaseFileNumber));
    // A negative count is out of the table's range like one above 100,
    // which fails when slot 101 would be filled.
    if (count < 0) fail(ErrSubscriptOutOfRange, "loadDatabase");

    int callerIndex = 0;
    long loaded = 0;
    while (loaded < count) {
        ProfileRecord& record = table[loaded + 1];
        const auto fields = record.fields();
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
    return callerIndex;
}

void saveDatabase(const ProfileTable& table, Console* progress) {
    const FailureSite site("saveDatabase");
    checkIndex(table.count);
    TextFile::openOutput(DatabaseFileNumber, DatabaseFileName, FileAccess::Shared);
    TextFile::writeNumber(DatabaseFileNumber, static_cast<float>(table.count));
    TextFile::endLine(DatabaseFileNumber);
    for (long i = 1; i <= table.count; ++i) {
        if (progress != nullptr) progress->print(". ");
        for (const std::string* field : table[i].fields()) {
            TextFile::writeText(DatabaseFileNumber, *field);
            TextFile::endLine(DatabaseFileNumber);
        }
    }
    TextFile::close(DatabaseFileNumber);
    if (progress != nullptr) {
        progress->newLine();
        progress->newLine();
    }
}

void createCallerRecord(ProfileTable& table, long index, std::string_view alias, const DoorConfig& config) {
    ProfileRecord& record = table[index];
    record.alias = alias;
    record.realName = Confidential;
    record.birthday = config.defaultBirthday;
    record.gender = config.defaultGender;
    record.education = config.defaultEducation;
    record.email = NoneGiven;
    record.webAddress = NoneGiven;
    record.occupation = config.defaultOccupation;
    record.description.fill(" ");
}

}  // namespace tavoril
