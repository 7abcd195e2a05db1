#include "data/database_save.hpp"

#include "common/failure.hpp"
#include "common/failure_log.hpp"
#include "common/folder_lock.hpp"
#include "common/text_file.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_merge.hpp"

namespace tavoril {

namespace {

constexpr int DatabaseFileNumber = 1;

std::vector<ProfileRecord> currentFile() {
    ProfileTable current;
    loadDatabase(current, "");
    return current.asLoaded->all();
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

void writeProfiles(const std::vector<ProfileRecord>& profiles, const std::function<void()>& lineWritten) {
    const auto endLine = [&lineWritten] {
        TextFile::endLine(DatabaseFileNumber);
        if (lineWritten) lineWritten();
    };
    TextFile::openOutput(DatabaseFileNumber, DatabaseFileName, FileAccess::Shared);
    TextFile::writeNumber(DatabaseFileNumber, static_cast<float>(profiles.size()));
    endLine();
    for (const ProfileRecord& profile : profiles) {
        for (const std::string* field : profileLines(profile)) {
            TextFile::writeText(DatabaseFileNumber, *field);
            endLine();
        }
    }
    TextFile::close(DatabaseFileNumber);
}

std::vector<int> saveDatabase(ProfileTable& table, const SaveProgress& progress) {
    const FailureSite site("saveDatabase");
    checkProfileIndex(table.count);
    // The caller sees where he is while the save waits its turn.
    if (progress.waiting) progress.waiting();
    MergedDatabase merged = mergeAndWrite(table);
    // The table is what was written before anything is shown, so nothing
    // that happens on the way can make a second save add it again.
    table.takeLoaded(LoadedProfiles::of(merged.profiles));

    for (const std::string& conflict : merged.conflicts) logNotice(conflict);
    showProgress(progress, merged.profiles.size());
    return std::move(merged.newIndex);
}

void checkDataFolder() {
    const FailureSite site("checkDataFolder");
    TextFile::checkWritable(DatabaseFileName);
}

}  // namespace tavoril
