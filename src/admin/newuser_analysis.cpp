#include "admin/newuser_analysis.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "text/case_conv.hpp"
#include "run/failure.hpp"
#include "data/profile_fields.hpp"

namespace tavoril {

namespace {

// A field keyword: one of the record's fields, or description line 1..10.
struct FieldKeyword {
    const ProfileField* field;  // null for a description line
    std::size_t descriptionLine;
};

constexpr std::string_view DescriptionKeyword = "DESC";  // then the line's number
constexpr std::string_view EndKeyword = "END";

std::optional<FieldKeyword> findFieldKeyword(const std::string& upper) {
    for (const ProfileField& field : ProfileFields) {
        if (upper == field.keyword) return FieldKeyword{&field, 0};
    }
    for (std::size_t line = 1; line <= static_cast<std::size_t>(DescriptionLines); ++line) {
        if (upper == std::string(DescriptionKeyword) + std::to_string(line)) return FieldKeyword{nullptr, line};
    }
    return std::nullopt;
}

std::string& fieldOf(ImportEntry& entry, const FieldKeyword& keyword) {
    if (keyword.field != nullptr) return entry.*keyword.field->member;
    // Keywords count from 1 and the array from 0, so DESC1 is description[0].
    return entry.description[keyword.descriptionLine - 1];
}

bool inCapitals(const FieldKeyword& keyword) {
    return keyword.field != nullptr && keyword.field->keywordCapitals;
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
    // The extra round examines the empty line after the last one, so 4999 lines pass and 5000 fail
    // when k reaches 5001.
    for (std::size_t k = 1; k <= lines.size() + 1; ++k) {
        const std::string upper = toUpper437(lineAt(lines, k));
        if (const std::optional<FieldKeyword> keyword = findFieldKeyword(upper)) {
            if (current > MaxImportEntries) fail(ErrSubscriptOutOfRange, "analyseNewUsers");
            // A keyword on the last line gets an empty value. The value's line is also examined in
            // its own turn, because k moves by one.
            const std::string value = lineAt(lines, k + 1);
            fieldOf(entries[current - 1], *keyword) = inCapitals(*keyword) ? toUpper437(value) : value;
        }
        if (eachLine) eachLine();
        if (upper == EndKeyword) {
            if (current > MaxImportEntries) fail(ErrSubscriptOutOfRange, "analyseNewUsers");
            ++current;
        }
    }
    // Drops the entry still open at the end: after two END lines current is 3 and two entries
    // remain.
    entries.resize(current - 1);
    return entries;
}

}  // namespace tavoril
