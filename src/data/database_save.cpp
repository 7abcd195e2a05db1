#include "data/database_save.hpp"

#include <string>

#include "run/failure.hpp"
#include "run/failure_log.hpp"
#include "files/folder_lock.hpp"
#include "run/local_time.hpp"
#include "text/numbers.hpp"
#include "files/text_file.hpp"
#include "run/unique_number.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_identities.hpp"
#include "data/profile_merge.hpp"

namespace tavoril {

namespace {

constexpr int DatabaseFileNumber = 1;

// The file as it is now. Unchanged since the run loaded it, as it is after
// most visits, its identities are what they were then.
DatabaseNow currentFile(const LoadedProfiles& loaded) {
    ProfileTable current;
    loadDatabase(current, "");
    current.asLoaded()->shareHistoriesWith(loaded);
    return {current.asLoaded()->all(), current.asLoaded()->histories()};
}

// A table that never came from the file is written as it is.
MergedDatabase asItIs(const ProfileTable& table, ConfirmedAt savedAt) {
    MergedDatabase whole;
    whole.newIndex.push_back(0);
    for (int i = 1; i <= table.count(); ++i) {
        whole.profiles.push_back(table[i]);
        whole.histories.push_back({0, table.confirmedTimes(i, savedAt)});
        whole.newIndex.push_back(i);
    }
    return whole;
}

// A profile the files did not name yet gets its identity now.
void nameNewProfiles(std::vector<ProfileHistory>& histories) {
    for (ProfileHistory& history : histories) {
        if (history.id == 0) history.id = uniqueNumber();
    }
}

// TAVUSERS.DAT's lines for these profiles: the count line, then 18 each.
class DatabaseLines {
public:
    explicit DatabaseLines(const std::vector<ProfileRecord>& profiles)
        : count_(formatNumber(static_cast<float>(profiles.size()))) {
        lines_.reserve(1 + profiles.size() * ProfileLines);
        lines_.push_back(count_);
        for (const ProfileRecord& profile : profiles) {
            for (const std::string* field : profileLines(profile)) lines_.push_back(*field);
        }
    }
    DatabaseLines(const DatabaseLines&) = delete;
    DatabaseLines& operator=(const DatabaseLines&) = delete;

    const std::vector<std::string_view>& lines() const { return lines_; }

private:
    const std::string count_;
    std::vector<std::string_view> lines_;
};

// TAVUSERS.DAT first, then its identities: cut off between the two, the
// identities file left names the changed records by digests they no
// longer have, and the next save pairs those by their contents.
void writeDatabaseFiles(const MergedDatabase& merged, const std::function<void()>& lineWritten = {}) {
    TextFile::openOutput(DatabaseFileNumber, DatabaseFileName, FileAccess::Shared);
    const DatabaseLines lines(merged.profiles);
    for (const std::string_view line : lines.lines()) {
        TextFile::writeText(DatabaseFileNumber, line);
        TextFile::endLine(DatabaseFileNumber);
        if (lineWritten) lineWritten();
    }
    TextFile::close(DatabaseFileNumber);
    writeIdentities(merged.profiles, merged.histories);
}

// The file is read and written in one turn, so no other save can come in
// between. Nothing goes to the caller's terminal meanwhile: a line that
// stops reading would hold every other node's saves. A merge that changes
// no byte of the file writes nothing at all: no new file, no sync.
MergedDatabase mergeAndWrite(const ProfileTable& table) {
    const SaveTurn turn(DatabaseFileName);
    const ConfirmedAt savedAt = microsecondsNow();
    MergedDatabase merged =
        table.asLoaded() ? mergeOwnChanges(table, currentFile(*table.asLoaded()), savedAt) : asItIs(table, savedAt);
    if (merged.profiles.size() > static_cast<size_t>(MaxProfiles)) fail(ErrSubscriptOutOfRange, "saveDatabase");
    if (!TextFile::holdsExactly(DatabaseFileName, DatabaseLines(merged.profiles).lines())) {
        nameNewProfiles(merged.histories);
        writeDatabaseFiles(merged);
    }
    return merged;
}

void showProgress(const SaveProgress& progress, std::size_t written) {
    if (progress.profileWritten) {
        for (std::size_t i = 0; i < written; ++i) progress.profileWritten();
    }
    if (progress.done) progress.done();
}

}  // namespace

void writeProfiles(const std::vector<ProfileRecord>& profiles, const std::function<void()>& lineWritten) {
    MergedDatabase fresh;
    fresh.profiles = profiles;
    fresh.histories.resize(profiles.size());
    nameNewProfiles(fresh.histories);
    writeDatabaseFiles(fresh, lineWritten);
}

std::vector<int> saveDatabase(ProfileTable& table, const SaveProgress& progress) {
    const FailureSite site("saveDatabase");
    // The caller sees where he is while the save waits its turn.
    if (progress.waiting) progress.waiting();
    MergedDatabase merged = mergeAndWrite(table);
    // The table is what was written before anything is shown, so nothing
    // that happens on the way can make a second save add it again.
    table.takeLoaded(LoadedProfiles::of(merged.profiles, merged.histories));

    for (const std::string& conflict : merged.conflicts) logNotice(conflict);
    // A mark for each profile, written or found already as it should be.
    showProgress(progress, merged.profiles.size());
    return std::move(merged.newIndex);
}

void checkDataFolder() {
    const FailureSite site("checkDataFolder");
    TextFile::checkWritable(DatabaseFileName);
}

}  // namespace tavoril
