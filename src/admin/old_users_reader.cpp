#include "admin/old_users_reader.hpp"

#include "run/failure.hpp"
#include "files/text_file.hpp"
#include "data/profile_fields.hpp"

namespace tavoril {

namespace {

constexpr int OldFile = 1;

// The fields these versions did not keep are empty.
void readSixteenLineRecord(ProfileRecord& record) {
    for (const ProfileField& field : ProfileFields) {
        std::string& value = record.*field.member;
        if (field.inSixteenLineRecords) {
            value = TextFile::readLine(OldFile);
        } else {
            value.clear();
        }
    }
    for (std::string& line : record.description) line = TextFile::readLine(OldFile);
}

void readEighteenLineRecord(ProfileRecord& record) {
    for (std::string* field : profileLines(record)) *field = TextFile::readLine(OldFile);
}

}  // namespace

void readOldUsers(ProfileTable& table, OldRecordLayout layout) {
    const FailureSite site("readOldUsers");
    TextFile::openInput(OldFile, OldDatabaseFileName);
    // The end is tested only after a whole record, so an empty file fails
    // on its first line and a trailing empty line starts a record it cannot
    // finish. A 101st record fails before its lines are read.
    do {
        ProfileRecord& record = table[table.append({})];
        if (layout == OldRecordLayout::Sixteen) {
            readSixteenLineRecord(record);
        } else {
            readEighteenLineRecord(record);
        }
    } while (!TextFile::atEnd(OldFile));
    TextFile::close(OldFile);
}

}  // namespace tavoril
