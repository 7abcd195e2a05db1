#include "data/profile_fields.hpp"

namespace tavoril {

namespace {

template <class Text, class Record>
std::array<Text*, ProfileLines> linesOf(Record& record) {
    std::array<Text*, ProfileLines> lines{};
    std::size_t i = 0;
    for (const ProfileField& field : ProfileFields) lines[i++] = &(record.*field.member);
    for (Text& line : record.description) lines[i++] = &line;
    return lines;
}

}  // namespace

std::array<std::string*, ProfileLines> profileLines(ProfileRecord& record) { return linesOf<std::string>(record); }

std::array<const std::string*, ProfileLines> profileLines(const ProfileRecord& record) {
    return linesOf<const std::string>(record);
}

}  // namespace tavoril
