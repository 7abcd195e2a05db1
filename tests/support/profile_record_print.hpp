#pragma once
// A profile as a failed comparison of whole records shows it: one value a
// line, in file order.

#include <ostream>

#include "data/profile_fields.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

inline void PrintTo(const ProfileRecord& record, std::ostream* out) {
    *out << '{';
    for (const std::string* value : profileLines(record)) *out << "\n  \"" << *value << '"';
    *out << "\n}";
}

}  // namespace tavoril
