#include "admin/newuser_analysis.hpp"

#include <array>
#include <string_view>

#include "common/case_conv.hpp"
#include "common/failure.hpp"

namespace tavoril {

namespace {

struct FieldKeyword {
    std::string_view keyword;
    std::string ImportEntry::*field;  // null for a description line
    int descriptionLine;              // 1..10, or 0
    bool capitals;
};

constexpr std::array<FieldKeyword, 18> FieldKeywords{{
    {"ALIAS", &ImportEntry::alias, 0, true},
    {"REALNAME", &ImportEntry::realName, 0, true},
    {"BIRTHDAY", &ImportEntry::birthday, 0, false},
    {"GENDER", &ImportEntry::gender, 0, false},
    {"EDUCATION", &ImportEntry::education, 0, false},
    {"EMAIL", &ImportEntry::email, 0, false},
    {"URL", &ImportEntry::webAddress, 0, false},
    {"OCCUPATION", &ImportEntry::occupation, 0, false},
    {"DESC1", nullptr, 1, false},
    {"DESC2", nullptr, 2, false},
    {"DESC3", nullptr, 3, false},
    {"DESC4", nullptr, 4, false},
    {"DESC5", nullptr, 5, false},
    {"DESC6", nullptr, 6, false},
    {"DESC7", nullptr, 7, false},
    {"DESC8", nullptr, 8, false},
    {"DESC9", nullptr, 9, false},
    {"DESC10", nullptr, 10, false},
}};

constexpr std::string_view EndKeyword = "END";

const FieldKeyword* findFieldKeyword(const std::string& upper) {
    for (const FieldKeyword& candidate : FieldKeywords) {
        if (upper == candidate.keyword) return &candidate;
    }
    return nullptr;
}

std::string& fieldOf(ImportEntry& entry, const FieldKeyword& keyword) {
    if (keyword.field != nullptr) return entry.*keyword.field;
    return entry.description[static_cast<std::size_t>(keyword.descriptionLine - 1)];
}

// Line k of the table, counted from 1; past the lines read it is empty, past
// the table's room it is the table-range failure.
std::string lineAt(const std::vector<std::string>& lines, std::size_t k) {
    if (k > MaxImportLines) fail(ErrSubscriptOutOfRange, "analyseNewUsers");
    return k <= lines.size() ? lines[k - 1] : std::string();
}

}  // namespace

std::vector<ImportEntry> analyseNewUsers(const std::vector<std::string>& lines,
                                         const std::function<void()>& eachLine) {
    const FailureSite site("analyseNewUsers");
    std::vector<ImportEntry> entries(MaxImportEntries);
    std::size_t current = 1;
    for (std::size_t k = 1; k <= lines.size() + 1; ++k) {
        const std::string upper = toUpper437(lineAt(lines, k));
        if (const FieldKeyword* keyword = findFieldKeyword(upper)) {
            if (current > MaxImportEntries) fail(ErrSubscriptOutOfRange, "analyseNewUsers");
            const std::string value = lineAt(lines, k + 1);
            fieldOf(entries[current - 1], *keyword) = keyword->capitals ? toUpper437(value) : value;
        }
        if (eachLine) eachLine();
        if (upper == EndKeyword) {
            if (current > MaxImportEntries) fail(ErrSubscriptOutOfRange, "analyseNewUsers");
            ++current;
        }
    }
    entries.resize(current - 1);
    return entries;
}

}  // namespace tavoril
