#pragma once
// USERS.DAT of the earlier versions: records one after another, no count.

#include "data/profile_table.hpp"

namespace tavoril {

inline constexpr const char* OldDatabaseFileName = "USERS.DAT";

enum class OldRecordLayout {
    Sixteen,   // 0.1 to 0.3: no e-mail, no web address
    Eighteen,  // 0.4 to 0.7: the current record order
};

// Appends each whole record to the table. An empty file or one that ends
// inside a record fails with 62, a 101st record with 9.
void readOldUsers(ProfileTable& table, OldRecordLayout layout);

}  // namespace tavoril
