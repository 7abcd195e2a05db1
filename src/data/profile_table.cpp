#include "data/profile_table.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/failure.hpp"
#include "common/failure_log.hpp"
#include "common/folder_lock.hpp"
#include "common/numbers.hpp"
#include "common/text_file.hpp"
#include "data/door_config.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_merge.hpp"

namespace tavoril {

namespace {

constexpr int DatabaseFileNumber = 1;

template <class Text, class Record>
std::array<Text*, ProfileLines> fieldsOf(Record& record) {
    std::array<Text*, ProfileLines> lines{};
    std::size_t i = 0;
    for (const ProfileField& field : ProfileFields) lines[i++] = &(record.*field.member);
    for (Text& line : record.description) lines[i++] = &line;
    return lines;
}

void checkIndex(long index) {
    if (index < 0 || index > MaxProfiles) fail(ErrSubscriptOutOfRange, "profile index");
}

// What the save merges from: the profiles as they are now, each in its own
// place.
void rememberAsLoaded(ProfileTable& table) {
    table.asLoaded.emplace();
    for (int i = 1; i <= table.count; ++i) table.asLoaded->add(table[i]);
    for (size_t i = 0; i < table.origin.size(); ++i) {
        table.origin[i] = i <= static_cast<size_t>(table.count) ? static_cast<int>(i) : 0;
    }
}

std::vector<ProfileRecord> currentFile() {
    auto current = std::make_unique<ProfileTable>();
    loadDatabase(*current, "");
    std::vector<ProfileRecord> profiles;
    for (int i = 1; i <= current->count; ++i) profiles.push_back(std::move((*current)[i]));
    return profiles;
}

// A table that never came from the file is written as it is.
MergedDatabase asItIs(const ProfileTable& table) {
    MergedDatabase whole;
    whole.newIndex.push_back(0);
    for (int i = 1; i <= table.count; ++i) {
        whole.profiles.push_back(table[i]);
        whole.newIndex.push_back(i);
    }
    return whole;
}

// The file is read and written in one turn, so no other save can come in
// between. Nothing goes to the caller's terminal meanwhile: a line that
// stops reading would hold every other node's saves.
MergedDatabase mergeAndWrite(const ProfileTable& table) {
    const SaveTurn turn(DatabaseFileName);
    MergedDatabase merged = table.asLoaded ? mergeOwnChanges(table, currentFile()) : asItIs(table);
    if (merged.profiles.size() > static_cast<size_t>(MaxProfiles)) fail(ErrSubscriptOutOfRange, "saveDatabase");
    writeProfiles(merged.profiles);
    return merged;
}

void showProgress(const SaveProgress& progress, std::size_t written) {
    if (progress.profileWritten) {
        for (std::size_t i = 0; i < written; ++i) progress.profileWritten();
    }
    if (progress.done) progress.done();
}

}  // namespace

std::array<std::string*, ProfileLines> ProfileRecord::fields() { return fieldsOf<std::string>(*this); }

std::array<const std::string*, ProfileLines> ProfileRecord::fields() const {
    return fieldsOf<const std::string>(*this);
}

ProfileRecord& ProfileTable::operator[](long index) {
    checkIndex(index);
    return profiles[static_cast<size_t>(index)];
}

const ProfileRecord& ProfileTable::operator[](long index) const {
    checkIndex(index);
    return profiles[static_cast<size_t>(index)];
}

void ProfileTable::remove(int index) {
    checkIndex(index);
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
    rememberAsLoaded(table);
    return callerIndex;
}

void writeProfiles(const std::vector<ProfileRecord>& profiles, const std::function<void()>& lineWritten) {
    const auto endLine = [&lineWritten] {
        TextFile::endLine(DatabaseFileNumber);
        if (lineWritten) lineWritten();
    };
    TextFile::openOutput(DatabaseFileNumber, DatabaseFileName, FileAccess::Shared);
    TextFile::writeNumber(DatabaseFileNumber, static_cast<float>(profiles.size()));
    endLine();
    for (const ProfileRecord& profile : profiles) {
        for (const std::string* field : profile.fields()) {
            TextFile::writeText(DatabaseFileNumber, *field);
            endLine();
        }
    }
    TextFile::close(DatabaseFileNumber);
}

std::vector<int> saveDatabase(ProfileTable& table, const SaveProgress& progress) {
    const FailureSite site("saveDatabase");
    checkIndex(table.count);
    // The caller sees where he is while the save waits its turn.
    if (progress.waiting) progress.waiting();
    MergedDatabase merged = mergeAndWrite(table);
    // The table is what was written before anything is shown, so nothing
    // that happens on the way can make a second save add it again.
    std::copy(merged.profiles.begin(), merged.profiles.end(), table.profiles.begin() + 1);
    table.count = static_cast<int>(merged.profiles.size());
    rememberAsLoaded(table);

    for (const std::string& conflict : merged.conflicts) logNotice(conflict);
    showProgress(progress, merged.profiles.size());
    return std::move(merged.newIndex);
}

void checkDataFolder() {
    const FailureSite site("checkDataFolder");
    TextFile::checkWritable(DatabaseFileName);
}

void createCallerRecord(ProfileTable& table, long index, std::string_view alias, const DoorConfig& config) {
    ProfileRecord& record = table[index];
    table.origin[static_cast<size_t>(index)] = 0;
    for (const ProfileField& field : ProfileFields) record.*field.member = newValueOf(field, config);
    record.alias = alias;
    record.description.fill(" ");
}

}  // namespace tavoril
