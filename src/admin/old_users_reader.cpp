#include "admin/old_users_reader.hpp"

#include "common/failure.hpp"
#include "common/text_file.hpp"

namespace tavoril {

namespace {

constexpr int OldFile = 1;

void readSixteenLineRecord(ProfileRecord& record) {
    for (std::string* field : {&record.alias, &record.realName, &record.birthday, &record.gender,
                               &record.education, &record.occupation}) {
        *field = TextFile::readLine(OldFile);
    }
    for (std::string& line : record.description) line = TextFile::readLine(OldFile);
    record.email.clear();
    record.webAddress.clear();
}

void readEighteenLineRecord(ProfileRecord& record) {
    for (std::string* field : record.fields()) *field = TextFile::readLine(OldFile);
}

}  // namespace

void readOldUsers(ProfileTable& table, OldRecordLayout layout) {
    const FailureSite site("readOldUsers");
    TextFile::openInput(OldFile, OldDatabaseFileName);
    int n = 0;
    // The end is tested only after a whole record, so an empty file fails
    // on its first line and a trailing empty line starts a record it cannot
    // finish.
    do {
        ++n;
        ProfileRecord& record = table[n];
        if (layout == OldRecordLayout::Sixteen) {
            readSixteenLineRecord(record);
        } else {
            readEighteenLineRecord(record);
        }
    } while (!TextFile::atEnd(OldFile));
    TextFile::close(OldFile);
    table.count = n;
}

}  // namespace tavoril
